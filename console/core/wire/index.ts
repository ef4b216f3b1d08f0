export type * from './auth';
export type * from './audit';
export type * from './fleet';
export type * from './mediaArchive';
export type * from './permissions';

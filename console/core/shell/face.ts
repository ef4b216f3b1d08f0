export type Face = 'stream' | 'employee' | 'admin';

/** Which of the console's faces an address asks for. */
export function faceForAddress(pathname: string, search: string): Face {
  const view = new URLSearchParams(search).get('view');
  if (view === 'stream') return 'stream';
  const path = pathname.replace(/\/+$/, '');
  if (path.endsWith('/employee') || view === 'employee') return 'employee';
  return 'admin';
}

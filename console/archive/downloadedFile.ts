/**
 * A downloaded file. One of screenshot size is read into the page: a Blob would wait in the
 * browser's blob store until the page's garbage collector drops it, and thousands of them held
 * hundreds of MiB there. A larger one stays a Blob, so that the page never holds it whole.
 */
export type DownloadedFile = Uint8Array | Blob;

export const IN_PAGE_DOWNLOAD_LIMIT = 1024 * 1024;

export function lengthOf(file: DownloadedFile): number {
  return file instanceof Uint8Array ? file.byteLength : file.size;
}

import { Socket, createConnection } from 'node:net';

// A few X11 requests spoken directly on the display's socket. Xvfb runs without a window
// manager here, so a close request (WM_DELETE_WINDOW) has to come from the test itself.

class X11Connection {
  private buffered = Buffer.alloc(0);
  private waiting: (() => void) | null = null;

  private constructor(private readonly socket: Socket) {
    socket.on('data', (chunk: Buffer) => {
      this.buffered = Buffer.concat([this.buffered, chunk]);
      this.waiting?.();
    });
  }

  static async open(display: string): Promise<X11Connection> {
    const number = display.replace(/^:/, '').split('.')[0];
    const socket = createConnection(`/tmp/.X11-unix/X${number}`);
    await new Promise<void>((resolve, reject) => {
      socket.once('connect', resolve);
      socket.once('error', reject);
    });
    const connection = new X11Connection(socket);
    const setup = Buffer.alloc(12);
    setup.write('l', 0, 'latin1');
    setup.writeUInt16LE(11, 2);
    socket.write(setup);
    const head = await connection.read(8);
    if (head[0] !== 1) throw new Error('the X server refused the connection');
    await connection.read(head.readUInt16LE(6) * 4);
    return connection;
  }

  private async read(count: number): Promise<Buffer> {
    while (this.buffered.length < count) {
      await new Promise<void>((resolve) => (this.waiting = resolve));
      this.waiting = null;
    }
    const out = this.buffered.subarray(0, count);
    this.buffered = this.buffered.subarray(count);
    return out;
  }

  private async reply(): Promise<Buffer> {
    const head = await this.read(32);
    if (head[0] === 0) throw new Error(`X11 error ${head[1]}`);
    const extra = head.readUInt32LE(4) * 4;
    return extra > 0 ? Buffer.concat([head, await this.read(extra)]) : head;
  }

  async internAtom(name: string): Promise<number> {
    const padded = Math.ceil(name.length / 4) * 4;
    const request = Buffer.alloc(8 + padded);
    request.writeUInt8(16, 0);
    request.writeUInt16LE(2 + padded / 4, 2);
    request.writeUInt16LE(name.length, 4);
    request.write(name, 8, 'latin1');
    this.socket.write(request);
    return (await this.reply()).readUInt32LE(8);
  }

  async sendClientMessage(window: number, type: number, data: number[]): Promise<void> {
    const request = Buffer.alloc(44);
    request.writeUInt8(25, 0);
    request.writeUInt16LE(11, 2);
    request.writeUInt32LE(window, 4);
    request.writeUInt8(33, 12);
    request.writeUInt8(32, 13);
    request.writeUInt32LE(window, 16);
    request.writeUInt32LE(type, 20);
    data.forEach((value, index) => request.writeUInt32LE(value, 24 + index * 4));
    this.socket.write(request);
    await this.sync();
  }

  /** A round trip, so that every earlier request has been handled. */
  private async sync(): Promise<void> {
    const request = Buffer.alloc(4);
    request.writeUInt8(43, 0);
    request.writeUInt16LE(1, 2);
    this.socket.write(request);
    await this.reply();
  }

  close(): void {
    this.socket.destroy();
  }
}

/** Asks a window to close the way a window manager's close button does. */
export async function requestWindowClose(display: string, window: number): Promise<void> {
  const connection = await X11Connection.open(display);
  try {
    const protocols = await connection.internAtom('WM_PROTOCOLS');
    const deleteWindow = await connection.internAtom('WM_DELETE_WINDOW');
    await connection.sendClientMessage(window, protocols, [deleteWindow, 0, 0, 0, 0]);
  } finally {
    connection.close();
  }
}

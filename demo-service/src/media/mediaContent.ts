import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { Readable } from 'node:stream';
import { repoRoot } from '../options.js';
import type { MediaKind } from '../../../console/core/wire/index.js';

const FIXTURES = path.join(repoRoot, 'demo-service/fixtures');
const CHUNK = 1024 * 1024;

function box(type: string, payload: Buffer): Buffer {
  const header = Buffer.alloc(8);
  header.writeUInt32BE(8 + payload.length, 0);
  header.write(type, 4, 'latin1');
  return Buffer.concat([header, payload]);
}

/** A JPEG comment segment right after the start-of-image marker. */
function withJpegComment(jpeg: Buffer, comment: string): Buffer {
  const text = Buffer.from(comment, 'utf8').subarray(0, 65_000);
  const segment = Buffer.alloc(4);
  segment.writeUInt16BE(0xfffe, 0);
  segment.writeUInt16BE(text.length + 2, 2);
  return Buffer.concat([jpeg.subarray(0, 2), segment, text, jpeg.subarray(2)]);
}

function seedOf(key: string): Buffer {
  return createHash('sha256').update(key).digest();
}

/** Up to one mebibyte of bytes that depend only on the key; `length` is rounded up to whole words. */
function noiseBlock(key: string, length: number): Buffer {
  const block = Buffer.alloc(Math.min(CHUNK, Math.ceil(length / 4) * 4));
  let state = seedOf(key).readUInt32LE(0) || 1;
  for (let i = 0; i < block.length; i += 4) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    block.writeUInt32LE(state >>> 0, i);
  }
  return block;
}

/**
 * The bytes of every media item: a real MP4 or JPEG carrying the item's key (an MP4 `free` box or
 * a JPEG comment), so that every file differs. Large recordings, for benchmarks, are the MP4
 * followed by one `free` box of deterministic filler, produced while streaming.
 */
export class MediaContent {
  private readonly mp4 = readFileSync(path.join(FIXTURES, 'sample.mp4'));
  private readonly jpeg = readFileSync(path.join(FIXTURES, 'sample.jpg'));

  constructor(private readonly largeRecordingBytes: number | null) {}

  private small(kind: MediaKind, key: string): Buffer {
    const label = `orvaneteam-demo:${key}`;
    return kind === 'Recording'
      ? Buffer.concat([this.mp4, box('free', Buffer.from(label, 'utf8'))])
      : withJpegComment(this.jpeg, label);
  }

  private isLarge(kind: MediaKind): boolean {
    return (
      kind === 'Recording' &&
      this.largeRecordingBytes !== null &&
      this.largeRecordingBytes >= this.mp4.length + 16
    );
  }

  sizeOf(kind: MediaKind, key: string): number {
    return this.isLarge(kind) ? (this.largeRecordingBytes as number) : this.small(kind, key).length;
  }

  /** The whole file, or its first `limit` bytes. */
  stream(kind: MediaKind, key: string, limit?: number): Readable {
    const size = this.sizeOf(kind, key);
    const total = Math.min(size, limit ?? size);
    if (!this.isLarge(kind)) return Readable.from([this.small(kind, key).subarray(0, total)]);
    const mp4 = this.mp4;
    return Readable.from(
      (function* large(): Generator<Buffer> {
        const fillerLength = size - mp4.length;
        const header = Buffer.alloc(16);
        // A 64-bit box size, since benchmark files may pass 4 GiB.
        header.writeUInt32BE(1, 0);
        header.write('free', 4, 'latin1');
        header.writeBigUInt64BE(BigInt(fillerLength), 8);
        const head = Buffer.concat([mp4, header]);
        let sent = 0;
        const first = head.subarray(0, total);
        sent += first.length;
        yield first;
        // The filler repeats one block per key; the block is never written to after this point.
        const block = noiseBlock(key, total - sent);
        while (sent < total) {
          const chunk = block.subarray(0, Math.min(block.length, total - sent));
          sent += chunk.length;
          yield chunk;
        }
      })(),
    );
  }
}

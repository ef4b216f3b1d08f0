import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export interface ServerOptions {
  port: number;
  /** Plain HTTP instead of HTTPS. */
  http: boolean;
  /** Folder holding `server.pem` and `server-key.pem`. */
  certsDir: string;
  seedFile: string;
  /** Generate this many machines instead of the seed file's. */
  machines: number | null;
  simulator: boolean;
  simSeed: number;
  testControl: boolean;
  consoleDir: string;
  /** Size of every recording, for benchmarks. */
  largeMediaBytes: number | null;
  /** Signing key of access tokens; random when absent. */
  jwtKey: string | null;
  /** Simulator step interval; tests shorten it. */
  simulatorIntervalMs: number;
  /** Hub keep-alive interval. */
  keepAliveMs: number;
  /** Hub clients silent for this long are dropped. */
  clientTimeoutMs: number;
}

export function defaultOptions(): ServerOptions {
  return {
    port: 0,
    http: false,
    certsDir: path.join(repoRoot, 'build/certs'),
    seedFile: path.join(repoRoot, 'demo-service/seed/demo.json'),
    machines: null,
    simulator: true,
    simSeed: Date.now() % 2 ** 31,
    testControl: false,
    consoleDir: path.join(repoRoot, 'console/dist'),
    largeMediaBytes: null,
    jwtKey: process.env.ORVANE_DEMO_JWT_KEY || null,
    simulatorIntervalMs: 15_000,
    keepAliveMs: 15_000,
    clientTimeoutMs: 30_000,
  };
}

export class UsageError extends Error {}

const USAGE =
  'usage: demo-service --port PORT [--http] [--seed FILE] [--machines N] [--no-simulator] ' +
  '[--sim-seed N] [--certs DIR] [--test-control] [--console-dir DIR] [--large-media BYTES]';

function integer(flag: string, text: string | undefined, min: number, max: number): number {
  if (text === undefined || !/^\d+$/.test(text))
    throw new UsageError(`${flag} needs a whole number\n${USAGE}`);
  const value = Number(text);
  if (value < min || value > max) throw new UsageError(`${flag} must be between ${min} and ${max}`);
  return value;
}

function value(flag: string, text: string | undefined): string {
  if (text === undefined || text.startsWith('--'))
    throw new UsageError(`${flag} needs a value\n${USAGE}`);
  return text;
}

/** Reads the command line; relative paths are taken from the current folder. */
export function parseArgs(argv: readonly string[], base = defaultOptions()): ServerOptions {
  const options = { ...base };
  let portGiven = false;
  for (let i = 0; i < argv.length; i += 1) {
    const flag = argv[i];
    const next = argv[i + 1];
    switch (flag) {
      case '--port':
        options.port = integer(flag, next, 0, 65535);
        portGiven = true;
        i += 1;
        break;
      case '--http':
        options.http = true;
        break;
      case '--seed':
        options.seedFile = path.resolve(value(flag, next));
        i += 1;
        break;
      case '--machines':
        options.machines = integer(flag, next, 0, 10_000);
        i += 1;
        break;
      case '--no-simulator':
        options.simulator = false;
        break;
      case '--sim-seed':
        options.simSeed = integer(flag, next, 0, 2 ** 31 - 1);
        i += 1;
        break;
      case '--certs':
        options.certsDir = path.resolve(value(flag, next));
        i += 1;
        break;
      case '--test-control':
        options.testControl = true;
        break;
      case '--console-dir':
        options.consoleDir = path.resolve(value(flag, next));
        i += 1;
        break;
      case '--large-media':
        options.largeMediaBytes = integer(flag, next, 1, Number.MAX_SAFE_INTEGER);
        i += 1;
        break;
      case '--help':
        throw new UsageError(USAGE);
      default:
        throw new UsageError(`unknown option ${String(flag)}\n${USAGE}`);
    }
  }
  if (!portGiven) throw new UsageError(`--port is required\n${USAGE}`);
  return options;
}

import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// The service address is a build setting; empty means "the origin that serves the page".
const serviceUrl = (process.env.ORVANE_SERVICE_URL ?? '').replace(/\/+$/, '');

export default defineConfig({
  plugins: [react()],
  define: {
    __ORVANE_SERVICE_URL__: JSON.stringify(serviceUrl),
  },
  build: {
    target: 'chrome102',
    outDir: process.env.ORVANE_CONSOLE_OUT_DIR ?? 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./test-setup.ts'],
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
  },
});

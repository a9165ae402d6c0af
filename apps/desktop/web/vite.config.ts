import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The native side embeds the folder as it is; one style sheet and one script keep the list
    // of embedded files short and predictable.
    cssCodeSplit: false,
  },
  server: {
    port: 1420,
    strictPort: true,
    host: '127.0.0.1',
  },
  test: {
    environment: 'jsdom',
    globals: true,
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
    // A zone with daylight saving, so that date helpers are exercised across the switch.
    env: { TZ: 'Europe/Berlin' },
    css: false,
    watch: false,
    // Speed is never what a page test checks: on a loaded two-core machine a screen test can
    // take many seconds to render, and must not fail for it.
    testTimeout: 30_000,
    // One worker per core the run may use (the default leaves one idle, which on two cores
    // halves the suite's pace); each test file still gets a fresh process of its own.
    maxWorkers: availableParallelism(),
    minWorkers: 1,
  },
});

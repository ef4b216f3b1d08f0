import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { App } from './core/App';
import { publishStyleNonce } from './core/cspNonce';
import './assets/styles.css';

publishStyleNonce();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { App } from './core/App';
import './assets/styles.css';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}

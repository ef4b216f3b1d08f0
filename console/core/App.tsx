import { useState } from 'react';

import { AdminConsole } from './shell/AdminConsole';
import { faceForAddress, type Face } from './shell/face';
import { applyInitialTheme } from './shell/theme';

let chosenFace: Face | null = null;

// Faces are chosen once per load; leaving one is a full navigation.
function chooseFace(): Face {
  if (chosenFace === null) {
    applyInitialTheme();
    chosenFace = faceForAddress(window.location.pathname, window.location.search);
  }
  return chosenFace;
}

export function App() {
  const [face] = useState(chooseFace);
  if (face === 'stream') return <PlaceholderFace title="Live session" />;
  if (face === 'employee') return <PlaceholderFace title="Employee portal" />;
  return <AdminConsole />;
}

function PlaceholderFace({ title }: { title: string }) {
  return (
    <main className="face-placeholder">
      <h1>{title}</h1>
    </main>
  );
}

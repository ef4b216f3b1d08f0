import { Sparkles } from 'lucide-react';

import { useShellState } from './context';

export function AssistantPanel() {
  const open = useShellState((state) => state.assistantOpen);
  if (!open) return null;
  return (
    <aside className="assistant-panel" aria-label="Orvane AI">
      <h2 className="assistant-title">
        <Sparkles size={18} aria-hidden />
        Orvane AI
      </h2>
    </aside>
  );
}

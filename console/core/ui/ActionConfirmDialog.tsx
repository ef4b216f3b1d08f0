import { useState, type ReactNode } from 'react';

import { Button } from './Button';
import { Dialog } from './Dialog';

export interface ActionConfirmDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  /** What the action applies to, e.g. a machine or a person. */
  subject?: ReactNode;
  body?: ReactNode;
  confirmLabel: string;
  busyLabel: string;
  tone?: 'primary' | 'danger';
  cancelLabel?: string;
  /** Runs on confirm; resolving closes the dialog, a rejection is shown inside it. */
  onConfirm: () => Promise<unknown>;
}

export function ActionConfirmDialog({
  open,
  onOpenChange,
  title,
  subject,
  body,
  confirmLabel,
  busyLabel,
  tone = 'primary',
  cancelLabel = 'Cancel',
  onConfirm,
}: ActionConfirmDialogProps) {
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const close = (next: boolean) => {
    if (running) return;
    if (!next) setError(null);
    onOpenChange(next);
  };

  const confirm = async () => {
    setRunning(true);
    setError(null);
    try {
      await onConfirm();
      setRunning(false);
      onOpenChange(false);
    } catch (failure) {
      setRunning(false);
      setError(failure instanceof Error && failure.message ? failure.message : 'Action failed.');
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={close}
      title={title}
      size="sm"
      closable={!running}
      footer={
        <>
          <Button variant="secondary" onClick={() => close(false)} disabled={running}>
            {cancelLabel}
          </Button>
          <Button variant={tone} busy={running} onClick={() => void confirm()}>
            {running ? busyLabel : confirmLabel}
          </Button>
        </>
      }
    >
      <div className="stack confirm-body">
        {subject && <div className="confirm-subject">{subject}</div>}
        {body && <div className="muted">{body}</div>}
        {error && (
          <div className="notice tone-error" role="alert">
            <span className="notice-text">{error}</span>
          </div>
        )}
      </div>
    </Dialog>
  );
}

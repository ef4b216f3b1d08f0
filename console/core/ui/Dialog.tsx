import { X } from 'lucide-react';
import { Dialog as RadixDialog } from 'radix-ui';
import type { ReactNode } from 'react';

import { classNames, IconButton } from './Button';

export interface DialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  /** While false (e.g. an action is running) Escape, outside presses and the close button do nothing. */
  closable?: boolean;
  size?: 'sm' | 'md' | 'lg' | 'xl';
  footer?: ReactNode;
  children?: ReactNode;
  className?: string;
  /** Extra content beside the title, e.g. a status pill. */
  headerAside?: ReactNode;
}

export function Dialog({
  open,
  onOpenChange,
  title,
  description,
  closable = true,
  size = 'md',
  footer,
  children,
  className,
  headerAside,
}: DialogProps) {
  const handleOpenChange = (next: boolean) => {
    if (!next && !closable) return;
    onOpenChange(next);
  };
  const block = (event: Event) => {
    if (!closable) event.preventDefault();
  };
  return (
    <RadixDialog.Root open={open} onOpenChange={handleOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="dialog-overlay" />
        <RadixDialog.Content
          className={classNames('dialog', size !== 'md' && `dialog-${size}`, className)}
          onEscapeKeyDown={block}
          onPointerDownOutside={block}
          onInteractOutside={block}
          {...(description ? {} : { 'aria-describedby': undefined })}
        >
          <div className="dialog-header">
            <div>
              <RadixDialog.Title className="dialog-title">{title}</RadixDialog.Title>
              {description && (
                <RadixDialog.Description className="dialog-description">
                  {description}
                </RadixDialog.Description>
              )}
            </div>
            <div className="row">
              {headerAside}
              <RadixDialog.Close asChild>
                <IconButton
                  label="Close"
                  icon={<X aria-hidden />}
                  className="dialog-close"
                  disabled={!closable}
                  tooltip={false}
                />
              </RadixDialog.Close>
            </div>
          </div>
          {children !== undefined && <div className="dialog-body">{children}</div>}
          {footer && <div className="dialog-footer">{footer}</div>}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

import { DropdownMenu } from 'radix-ui';
import type { ComponentPropsWithoutRef } from 'react';

import { classNames } from './Button';

export const Menu = DropdownMenu.Root;
export const MenuTrigger = DropdownMenu.Trigger;

export function MenuContent({
  className,
  sideOffset = 6,
  ...rest
}: ComponentPropsWithoutRef<typeof DropdownMenu.Content>) {
  return (
    <DropdownMenu.Portal>
      <DropdownMenu.Content
        className={classNames('menu', className)}
        sideOffset={sideOffset}
        {...rest}
      />
    </DropdownMenu.Portal>
  );
}

export interface MenuItemProps extends ComponentPropsWithoutRef<typeof DropdownMenu.Item> {
  danger?: boolean;
}

export function MenuItem({ className, danger = false, ...rest }: MenuItemProps) {
  return (
    <DropdownMenu.Item
      className={classNames('menu-item', danger && 'menu-item-danger', className)}
      {...rest}
    />
  );
}

export function MenuSeparator() {
  return <DropdownMenu.Separator className="menu-separator" />;
}

export function MenuLabel({
  className,
  ...rest
}: ComponentPropsWithoutRef<typeof DropdownMenu.Label>) {
  return <DropdownMenu.Label className={classNames('menu-label', className)} {...rest} />;
}

export { ActionConfirmDialog, type ActionConfirmDialogProps } from './ActionConfirmDialog';
export { Avatar, type AvatarProps } from './Avatar';
export { avatarPairIndex, initialsOf } from './avatar';
export { Banner, type BannerProps } from './Banner';
export {
  Button,
  classNames,
  IconButton,
  type ButtonProps,
  type ButtonVariant,
  type IconButtonProps,
} from './Button';
export { Checkbox, type CheckboxProps } from './Checkbox';
export { Dialog, type DialogProps } from './Dialog';
export { Menu, MenuContent, MenuItem, MenuLabel, MenuSeparator, MenuTrigger } from './Menu';
export { Notice, useNotice, type NoticeProps, type NoticeState, type NoticeTone } from './Notice';
export { Pill, type PillProps, type Tone } from './Pill';
export { Spinner, type SpinnerProps } from './Spinner';
export { Switch, type SwitchProps } from './Switch';
export { Tabs, TabsContent, TabsList, TabsTrigger } from './Tabs';
export { TextField, type TextFieldProps } from './TextField';
export { Tooltip, type TooltipProps } from './Tooltip';

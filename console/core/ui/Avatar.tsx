import { avatarPairIndex, initialsOf } from './avatar';
import { classNames } from './Button';

export interface AvatarProps {
  name: string | null | undefined;
  photoUrl?: string | null;
  size?: number;
  className?: string;
}

/** A person's photo, else their initials on their colour pair. */
export function Avatar({ name, photoUrl, size = 32, className }: AvatarProps) {
  const initials = initialsOf(name);
  const dimension = { width: size, height: size, fontSize: Math.round(size * 0.38) };
  if (photoUrl) {
    return (
      <span className={classNames('avatar', className)} style={dimension}>
        <img src={photoUrl} alt="" />
      </span>
    );
  }
  return (
    <span
      className={classNames('avatar', `avatar-pair-${avatarPairIndex(initials)}`, className)}
      style={dimension}
      aria-hidden
    >
      {initials}
    </span>
  );
}

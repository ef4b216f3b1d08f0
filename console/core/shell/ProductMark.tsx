export function ProductMark({ size = 32 }: { size?: number }) {
  return (
    <svg className="product-mark" width={size} height={size} viewBox="0 0 64 64" aria-hidden>
      <rect width="64" height="64" rx="16" fill="var(--accent)" />
      <circle cx="32" cy="32" r="14" fill="none" stroke="var(--on-accent)" strokeWidth="6" />
      <circle cx="32" cy="32" r="4" fill="var(--on-accent)" />
    </svg>
  );
}

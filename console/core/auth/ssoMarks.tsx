/** Small provider marks for the single sign-on buttons (decorative; the button text names them). */

export type SsoMarkKind = 'google' | 'microsoft' | 'shield';

const MICROSOFT_WORDS = ['microsoft', 'azure', 'entra', 'office', 'outlook'];

export function ssoMarkKind(displayName: string): SsoMarkKind {
  const name = displayName.toLowerCase();
  if (name.includes('google')) return 'google';
  if (MICROSOFT_WORDS.some((word) => name.includes(word))) return 'microsoft';
  return 'shield';
}

function GoogleMark() {
  return (
    <svg
      viewBox="0 0 24 24"
      width="18"
      height="18"
      aria-hidden
      focusable="false"
      data-mark="google"
    >
      <g fill="none" strokeWidth="3.6">
        <path d="M20 12 A8 8 0 0 1 17.66 17.66" stroke="#4285F4" />
        <path d="M17.66 17.66 A8 8 0 0 1 5.07 16" stroke="#34A853" />
        <path d="M5.07 16 A8 8 0 0 1 5.07 8" stroke="#FBBC05" />
        <path d="M5.07 8 A8 8 0 0 1 17.66 6.34" stroke="#EA4335" />
        <path d="M12 12 H20" stroke="#4285F4" />
      </g>
    </svg>
  );
}

function MicrosoftMark() {
  return (
    <svg
      viewBox="0 0 24 24"
      width="18"
      height="18"
      aria-hidden
      focusable="false"
      data-mark="microsoft"
    >
      <rect x="2" y="2" width="9.5" height="9.5" fill="#F25022" />
      <rect x="12.5" y="2" width="9.5" height="9.5" fill="#7FBA00" />
      <rect x="2" y="12.5" width="9.5" height="9.5" fill="#00A4EF" />
      <rect x="12.5" y="12.5" width="9.5" height="9.5" fill="#FFB900" />
    </svg>
  );
}

function ShieldMark() {
  return (
    <svg
      viewBox="0 0 24 24"
      width="18"
      height="18"
      aria-hidden
      focusable="false"
      data-mark="shield"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
    >
      <path d="M12 2.5 19.5 5.4V11c0 4.6-3.1 8.5-7.5 10.5C7.6 19.5 4.5 15.6 4.5 11V5.4Z" />
      <path d="m8.8 12 2.3 2.3 4.2-4.6" />
    </svg>
  );
}

export function SsoMark({ displayName }: { displayName: string }) {
  const kind = ssoMarkKind(displayName);
  if (kind === 'google') return <GoogleMark />;
  if (kind === 'microsoft') return <MicrosoftMark />;
  return <ShieldMark />;
}

/** The browser's name and major version from a user-agent string, else "Unknown". */
export function browserName(userAgent: string): string {
  const rules: Array<[string, RegExp]> = [
    ['Edge', /Edg\/(\d+)/],
    ['Opera', /OPR\/(\d+)/],
    ['Firefox', /Firefox\/(\d+)/],
    ['Chrome', /Chrome\/(\d+)/],
    ['Safari', /Version\/(\d+).*Safari/],
  ];
  for (const [name, pattern] of rules) {
    const match = pattern.exec(userAgent);
    if (match) return `${name} ${match[1]}`;
  }
  return 'Unknown';
}

export function platformName(platform: string | null | undefined): string {
  return platform ? platform : 'Unknown';
}

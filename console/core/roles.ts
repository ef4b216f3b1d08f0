import { useEffect, useState } from 'react';

import { errorFromAnswer, serviceRequest } from './api';
import type { AccessLevel, Capability, CapabilitySet, Role, Tab, TabAccess } from './wire';

export type PageKey =
  | 'dashboard'
  | 'live'
  | 'vms'
  | 'employees'
  | 'messages'
  | 'recordings'
  | 'screenshots'
  | 'security'
  | 'logs'
  | 'analytics'
  | 'admins'
  | 'policies'
  | 'orvanedns'
  | 'settings';

/** Every page in navigation order. */
export const PAGE_KEYS: readonly PageKey[] = [
  'dashboard',
  'live',
  'vms',
  'employees',
  'messages',
  'recordings',
  'screenshots',
  'security',
  'logs',
  'analytics',
  'admins',
  'policies',
  'orvanedns',
  'settings',
];

export const PAGE_LABELS: Record<PageKey, string> = {
  dashboard: 'Dashboard',
  live: 'Live Monitoring',
  vms: 'Virtual Machines',
  employees: 'Employees',
  messages: 'Messages',
  recordings: 'Recordings',
  screenshots: 'Screenshots',
  security: 'Security Center',
  logs: 'Activity Logs',
  analytics: 'Analytics',
  admins: 'Administrators',
  policies: 'Policies',
  orvanedns: 'OrvaneDNS',
  settings: 'Settings',
};

/** `dashboard` lives at `/`, every other page K at `/K`. */
export function pagePath(page: PageKey): string {
  return page === 'dashboard' ? '/' : `/${page}`;
}

export const ROLES: readonly Role[] = ['SuperAdministrator', 'Administrator', 'ReadOnlyMonitor'];

export const ROLE_LABELS: Record<Role, string> = {
  SuperAdministrator: 'Super Administrator',
  Administrator: 'Administrator',
  ReadOnlyMonitor: 'Read-Only Monitor',
};

export const ACCOUNT_STATE_LABELS: Record<string, string> = {
  Active: 'active',
  Disabled: 'disabled',
  Locked: 'locked',
};

function known<T extends string>(table: Record<T, unknown>, value: string): value is T {
  return Object.prototype.hasOwnProperty.call(table, value);
}

/** A role's label; a value outside the table is shown as it comes. */
export function roleLabel(role: string | null | undefined): string {
  if (!role) return '';
  return known(ROLE_LABELS, role) ? ROLE_LABELS[role] : role;
}

export function accountStateLabel(state: string | null | undefined): string {
  if (!state) return '';
  return ACCOUNT_STATE_LABELS[state] ?? state;
}

const ROLE_PAGES: Record<Role, readonly PageKey[]> = {
  SuperAdministrator: PAGE_KEYS,
  Administrator: [
    'dashboard',
    'live',
    'employees',
    'recordings',
    'screenshots',
    'analytics',
    'logs',
    'policies',
    'orvanedns',
  ],
  ReadOnlyMonitor: ['employees', 'recordings', 'screenshots', 'analytics', 'logs'],
};

/** Tabs in their fixed order, each narrowing one page. */
export const TABS: readonly { tab: Tab; label: string; page: PageKey }[] = [
  { tab: 'LiveMonitoring', label: 'Live Monitoring', page: 'live' },
  { tab: 'VirtualMachines', label: 'Virtual Machines', page: 'vms' },
  { tab: 'Employees', label: 'Employees', page: 'employees' },
  { tab: 'Analytics', label: 'Analytics', page: 'analytics' },
  { tab: 'Logs', label: 'Activity Logs', page: 'logs' },
  { tab: 'Administrators', label: 'Administrators', page: 'admins' },
  { tab: 'Security', label: 'Security Center', page: 'security' },
  { tab: 'Settings', label: 'Settings', page: 'settings' },
  { tab: 'Policies', label: 'Policies', page: 'policies' },
  { tab: 'Recordings', label: 'Recordings', page: 'recordings' },
];

export const ACCESS_LEVELS: readonly { level: AccessLevel; label: string }[] = [
  { level: 'None', label: 'None' },
  { level: 'ReadOnly', label: 'Read' },
  { level: 'ReadWrite', label: 'Read/Write' },
];

/** The pages a role may open, narrowed by tab access levels of `None`, in navigation order. */
export function allowedPages(
  role: string | null | undefined,
  tabAccess: readonly TabAccess[] | null | undefined,
): PageKey[] {
  if (!role || !known(ROLE_PAGES, role)) return [];
  const pages = [...ROLE_PAGES[role]];
  if (!tabAccess || tabAccess.length === 0) return pages;
  const hidden = new Set(
    TABS.filter(({ tab }) =>
      tabAccess.some((entry) => entry.tab === tab && entry.level === 'None'),
    ).map(({ page }) => page),
  );
  return pages.filter((page) => !hidden.has(page));
}

export function isManager(role: string | null | undefined): boolean {
  return role === 'SuperAdministrator' || role === 'Administrator';
}

export interface CapabilityInfo {
  capability: Capability;
  label: string;
  hint: string;
}

export interface CapabilityGroup {
  title: string;
  capabilities: readonly CapabilityInfo[];
}

export const CAPABILITY_GROUPS: readonly CapabilityGroup[] = [
  {
    title: 'DATA DELETION & RETENTION',
    capabilities: [
      {
        capability: 'ManageDataRetention',
        label: 'Manage data retention',
        hint: 'Turn automatic deletion on or off and change how long recordings and screenshots are kept.',
      },
      {
        capability: 'DeleteRecordings',
        label: 'Delete recordings',
        hint: 'Delete screen recordings individually or in bulk, for employees this administrator can view.',
      },
      {
        capability: 'DeleteScreenshots',
        label: 'Delete screenshots',
        hint: 'Delete screenshots individually, in bulk, by day or by date range, for employees this administrator can view.',
      },
      {
        capability: 'DeleteMessages',
        label: 'Delete messages & conversations',
        hint: 'Delete support messages or whole conversations (the Messages page itself is available to Super Administrators).',
      },
      {
        capability: 'ManageGitHubGuard',
        label: 'Manage RedIzo Zodev',
        hint: 'Edit the per-employee/VM "RedIzo Zodev & controls" panel: approved GitHub orgs, blocked websites/apps, device lockdown, and enforcement mode.',
      },
    ],
  },
  {
    title: 'ORVANEDNS — WEB / DNS / GITHUB CONTROL',
    capabilities: [
      {
        capability: 'OrvaneDnsView',
        label: 'View OrvaneDNS',
        hint: 'Open the OrvaneDNS module and see websites & apps, categories, denylist/allowlist and the current policy.',
      },
      {
        capability: 'OrvaneDnsManagePolicy',
        label: 'Manage web & category policy',
        hint: 'Block or allow websites and apps and change category rules (Websites & Apps, Categories).',
      },
      {
        capability: 'OrvaneDnsManageDenylist',
        label: 'Manage denylist',
        hint: 'Add, edit, import or remove blocked domains, and seed the default denylist.',
      },
      {
        capability: 'OrvaneDnsManageAllowlist',
        label: 'Manage allowlist',
        hint: 'Add, edit, import or remove always-allowed domains (including the high-risk bypass check).',
      },
      {
        capability: 'OrvaneDnsManageGitHub',
        label: 'Manage GitHub Access Control',
        hint: 'Approve orgs/repos and change the GitHub access mode (default-deny vs allow).',
      },
      {
        capability: 'OrvaneDnsManageGoogle',
        label: 'Manage Google Workspace',
        hint: 'Change the per-service Google Workspace decisions (Gmail, Drive, Docs, Sheets, Slides, Photos, Chat, Meet, Calendar).',
      },
      {
        capability: 'OrvaneDnsManageDlp',
        label: 'Manage File Transfer & DLP',
        hint: 'Change the attachment/upload size cap and the allowed file-type list.',
      },
      {
        capability: 'OrvaneDnsViewLogs',
        label: 'View OrvaneDNS activity & settings',
        hint: 'See the OrvaneDNS activity log, the summary tiles and the module settings.',
      },
      {
        capability: 'OrvaneDnsManageSettings',
        label: 'Manage OrvaneDNS settings',
        hint: 'Change the incident-severity policy and how long OrvaneDNS events are kept.',
      },
    ],
  },
];

export interface CapabilityPreset {
  name: string;
  description: string;
  capabilities: readonly Capability[];
}

const VIEWER: readonly Capability[] = ['OrvaneDnsView', 'OrvaneDnsViewLogs'];
const OPERATOR: readonly Capability[] = [
  ...VIEWER,
  'OrvaneDnsManagePolicy',
  'OrvaneDnsManageDenylist',
  'OrvaneDnsManageAllowlist',
  'OrvaneDnsManageGitHub',
  'ManageGitHubGuard',
];
const SECURITY: readonly Capability[] = [
  ...OPERATOR,
  'OrvaneDnsManageGoogle',
  'OrvaneDnsManageDlp',
  'OrvaneDnsManageSettings',
  'OrvaneDnsOverride',
  'OrvaneDnsViewAnalytics',
  'ManageDataRetention',
  'DeleteRecordings',
  'DeleteScreenshots',
  'DeleteMessages',
];

export const CAPABILITY_PRESETS: readonly CapabilityPreset[] = [
  {
    name: 'Viewer',
    description: 'Read-only: open OrvaneDNS and read its activity. No changes, no deletion.',
    capabilities: VIEWER,
  },
  {
    name: 'Operator',
    description:
      'Everything Viewer can, plus day-to-day web/GitHub policy — but no deletion and no DLP/Google.',
    capabilities: OPERATOR,
  },
  {
    name: 'Security',
    description:
      'Everything Operator can, plus data-file controls, retention and the power to delete evidence.',
    capabilities: SECURITY,
  },
];

/** The preset whose list has exactly these members, if any. */
export function matchingPreset(capabilities: readonly string[]): CapabilityPreset | null {
  const current = new Set(capabilities);
  return (
    CAPABILITY_PRESETS.find(
      (preset) =>
        preset.capabilities.length === current.size &&
        preset.capabilities.every((capability) => current.has(capability)),
    ) ?? null
  );
}

// ---------------------------------------------------------------- own capabilities

export interface OwnCapabilities {
  has: (capability: Capability | string) => boolean;
  loaded: boolean;
}

let ownRequest: Promise<ReadonlySet<string>> | null = null;
const cacheListeners = new Set<() => void>();

async function fetchOwnCapabilities(): Promise<ReadonlySet<string>> {
  const answer = await serviceRequest('/api/administrators/me/capabilities');
  if (!answer.ok) throw await errorFromAnswer(answer, 'Failed to load your permissions.');
  const body = (await answer.json()) as Partial<CapabilitySet>;
  return new Set(Array.isArray(body.capabilities) ? body.capabilities : []);
}

/** The signed-in administrator's capabilities; every use in a page shares one request. */
export function ownCapabilities(): Promise<ReadonlySet<string>> {
  if (!ownRequest) {
    const request = fetchOwnCapabilities();
    ownRequest = request;
    request.catch(() => {
      if (ownRequest === request) ownRequest = null;
    });
  }
  return ownRequest.catch(() => new Set<string>());
}

/** Empties the cache; the next use asks the service again. */
export function forgetOwnCapabilities(): void {
  ownRequest = null;
  cacheListeners.forEach((listener) => listener());
}

/** A test by capability name (false until the set is known) and whether it is loaded. */
export function useOwnCapabilities(): OwnCapabilities {
  const [state, setState] = useState<{ set: ReadonlySet<string>; loaded: boolean }>({
    set: new Set(),
    loaded: false,
  });
  const [generation, setGeneration] = useState(0);

  useEffect(() => {
    const listener = () => setGeneration((value) => value + 1);
    cacheListeners.add(listener);
    return () => {
      cacheListeners.delete(listener);
    };
  }, []);

  useEffect(() => {
    let active = true;
    void ownCapabilities().then((set) => {
      if (active) setState({ set, loaded: true });
    });
    return () => {
      active = false;
    };
  }, [generation]);

  return { has: (capability) => state.set.has(capability), loaded: state.loaded };
}

import { createHash, randomBytes } from 'node:crypto';
import type {
  AccessLevel,
  EmployeeRecord,
  OwnAccount,
  Role,
  Tab,
  TabAccess,
} from '../../../console/core/wire/index.js';

export const ALL_TABS: readonly Tab[] = [
  'LiveMonitoring',
  'VirtualMachines',
  'Employees',
  'Analytics',
  'Logs',
  'Administrators',
  'Security',
  'Settings',
  'Policies',
  'Recordings',
];

export const ACCESS_LEVELS: readonly AccessLevel[] = ['None', 'ReadOnly', 'ReadWrite'];

export const ALL_CAPABILITIES: readonly string[] = [
  'ManageDataRetention',
  'DeleteRecordings',
  'DeleteScreenshots',
  'DeleteMessages',
  'ManageGitHubGuard',
  'OrvaneDnsView',
  'OrvaneDnsManagePolicy',
  'OrvaneDnsManageDenylist',
  'OrvaneDnsManageAllowlist',
  'OrvaneDnsManageGitHub',
  'OrvaneDnsManageGoogle',
  'OrvaneDnsManageDlp',
  'OrvaneDnsViewLogs',
  'OrvaneDnsManageSettings',
  'OrvaneDnsOverride',
  'OrvaneDnsViewAnalytics',
];

export const ROLES: readonly Role[] = ['SuperAdministrator', 'Administrator', 'ReadOnlyMonitor'];

export interface Administrator {
  id: string;
  email: string;
  displayName: string;
  role: Role;
  status: 'Active' | 'Disabled' | 'Locked';
  avatarUrl: string | null;
  lastLoginUtc: string | null;
  createdUtc: string;
  canExportLogs: boolean;
  passwordHash: string;
  mustChangePassword: boolean;
  totpSecret: string | null;
  /** Secret handed out by an enrolment that has not been confirmed yet. */
  pendingTotpSecret: string | null;
  recoveryCodeHashes: string[];
  capabilities: string[];
  tabAccess: TabAccess[];
}

export interface Employee {
  id: string;
  email: string;
  displayName: string;
  virtualMachineId: string | null;
  passwordHash: string;
}

export function isManager(role: string): boolean {
  return role === 'SuperAdministrator' || role === 'Administrator';
}

export function recoveryCodeHash(code: string): string {
  return createHash('sha256').update(code.trim().toUpperCase()).digest('hex');
}

export function newRecoveryCodes(count = 10): string[] {
  return Array.from({ length: count }, () => {
    const text = randomBytes(5).toString('hex').toUpperCase();
    return `${text.slice(0, 5)}-${text.slice(5)}`;
  });
}

export class AccountStore {
  private readonly admins = new Map<string, Administrator>();
  private readonly employees = new Map<string, Employee>();

  addAdministrator(admin: Administrator): void {
    this.admins.set(admin.id, admin);
  }

  addEmployee(employee: Employee): void {
    this.employees.set(employee.id, employee);
  }

  administrator(id: string): Administrator | undefined {
    return this.admins.get(id);
  }

  administrators(): Administrator[] {
    return [...this.admins.values()];
  }

  administratorByEmail(email: string): Administrator | undefined {
    const wanted = email.trim().toLowerCase();
    return this.administrators().find((a) => a.email.toLowerCase() === wanted);
  }

  employee(id: string): Employee | undefined {
    return this.employees.get(id);
  }

  employeeByEmail(email: string): Employee | undefined {
    const wanted = email.trim().toLowerCase();
    return [...this.employees.values()].find((e) => e.email.toLowerCase() === wanted);
  }
}

export function ownAccount(admin: Administrator): OwnAccount {
  return {
    id: admin.id,
    displayName: admin.displayName,
    email: admin.email,
    role: admin.role,
    status: admin.status,
    avatarUrl: admin.avatarUrl,
    lastLoginUtc: admin.lastLoginUtc,
    createdUtc: admin.createdUtc,
    canExportLogs: admin.role === 'SuperAdministrator' || admin.canExportLogs,
  };
}

export function employeeRecord(employee: Employee): EmployeeRecord {
  return {
    id: employee.id,
    email: employee.email,
    displayName: employee.displayName,
    virtualMachineId: employee.virtualMachineId,
  };
}

export function defaultTabAccess(role: Role): TabAccess[] {
  const level: AccessLevel = role === 'ReadOnlyMonitor' ? 'ReadOnly' : 'ReadWrite';
  return ALL_TABS.map((tab) => ({ tab, level }));
}

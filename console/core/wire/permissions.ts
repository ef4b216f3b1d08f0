/** Tab access and data-permission (capability) records. */

export type Tab =
  | 'LiveMonitoring'
  | 'VirtualMachines'
  | 'Employees'
  | 'Analytics'
  | 'Logs'
  | 'Administrators'
  | 'Security'
  | 'Settings'
  | 'Policies'
  | 'Recordings';

export type AccessLevel = 'None' | 'ReadOnly' | 'ReadWrite';

export interface TabAccess {
  tab: Tab | string;
  level: AccessLevel | string;
}

export type Capability =
  | 'ManageDataRetention'
  | 'DeleteRecordings'
  | 'DeleteScreenshots'
  | 'DeleteMessages'
  | 'ManageGitHubGuard'
  | 'OrvaneDnsView'
  | 'OrvaneDnsManagePolicy'
  | 'OrvaneDnsManageDenylist'
  | 'OrvaneDnsManageAllowlist'
  | 'OrvaneDnsManageGitHub'
  | 'OrvaneDnsManageGoogle'
  | 'OrvaneDnsManageDlp'
  | 'OrvaneDnsViewLogs'
  | 'OrvaneDnsManageSettings'
  | 'OrvaneDnsOverride'
  | 'OrvaneDnsViewAnalytics';

export interface CapabilitySet {
  capabilities: string[];
}

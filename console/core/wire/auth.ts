/** Records of sign-in, sessions and the signed-in administrator's own account. */

export type Role = 'SuperAdministrator' | 'Administrator' | 'ReadOnlyMonitor';
export type AccountState = 'Active' | 'Disabled' | 'Locked';

export interface LoginRequest {
  email: string;
  password: string;
  totpCode: string | null;
}

export interface MfaRequiredAnswer {
  mfaRequired: true;
}

export interface LoginAnswer {
  mfaRequired?: false;
  accessToken: string;
}

export interface RefreshAnswer {
  accessToken: string;
}

export interface EmployeeLoginRequest {
  email: string;
  password: string;
}

export interface EmployeeRecord {
  id: string;
  email: string;
  displayName: string;
  virtualMachineId: string | null;
}

export interface EmployeeLoginAnswer {
  accessToken: string;
  employee: EmployeeRecord;
}

export interface ForgotPasswordRequest {
  email: string;
}

export interface MessageAnswer {
  message?: string | null;
}

/** The body of every non-success answer. */
export interface ErrorBody {
  message?: string | null;
  error?: string | null;
  code?: string | null;
}

export interface OwnAccount {
  id: string;
  displayName: string;
  email: string;
  role: Role | string;
  status: AccountState | string;
  avatarUrl: string | null;
  lastLoginUtc: string | null;
  createdUtc: string;
  canExportLogs?: boolean;
}

export interface AvatarUpdate {
  avatarUrl: string | null;
}

export interface ChangePasswordRequest {
  currentPassword: string;
  newPassword: string;
}

export interface SsoConnection {
  id: string;
  displayName: string;
}

export interface SsoStartAnswer {
  authorizeUrl: string;
}

export interface MfaStatus {
  enabled: boolean;
  recoveryCodesRemaining: number;
}

export interface MfaEnrollBeginAnswer {
  secret: string;
}

export interface MfaCodeRequest {
  code: string;
}

export interface RecoveryCodesAnswer {
  recoveryCodes: string[];
}

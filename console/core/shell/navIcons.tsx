import {
  ChartColumn,
  ClipboardList,
  Globe,
  Image,
  LayoutDashboard,
  MessageSquare,
  MonitorPlay,
  ScrollText,
  Server,
  Settings,
  ShieldCheck,
  UserCog,
  Users,
  Video,
  type LucideIcon,
} from 'lucide-react';

import type { PageKey } from './pages';

export const NAV_ICONS: Readonly<Record<PageKey, LucideIcon>> = {
  dashboard: LayoutDashboard,
  live: MonitorPlay,
  vms: Server,
  employees: Users,
  messages: MessageSquare,
  recordings: Video,
  screenshots: Image,
  security: ShieldCheck,
  logs: ScrollText,
  analytics: ChartColumn,
  admins: UserCog,
  policies: ClipboardList,
  orvanedns: Globe,
  settings: Settings,
};

import { TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';

import { serviceBaseUrl } from '../config';
import { Button } from '../ui';
import { browserName, platformName } from './userAgent';

function encrypted(): boolean {
  try {
    return serviceBaseUrl().startsWith('https');
  } catch {
    return false;
  }
}

function Fact({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="fact">
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}

export function SecurityPanel({ onTerminate }: { onTerminate: () => void }) {
  const secure = encrypted();
  return (
    <div className="stack">
      <section className="stack">
        <h3 className="section-label">ACTIVE SESSION</h3>
        <dl className="facts">
          <Fact label="Browser">{browserName(navigator.userAgent)}</Fact>
          <Fact label="Platform">{platformName(navigator.platform)}</Fact>
          <Fact label="Session ID">Not available</Fact>
          <Fact label="Login Time">Not available</Fact>
          <Fact label="IP Address">Not available</Fact>
        </dl>
      </section>
      <section className="stack">
        <h3 className="section-label">SECURITY STATUS</h3>
        <dl className="facts">
          <Fact label="Server connection">
            {secure ? (
              'Encrypted (HTTPS)'
            ) : (
              <span className="warning-text">
                <TriangleAlert aria-hidden />
                Not encrypted
              </span>
            )}
          </Fact>
          <Fact label="Two-factor auth">Available — see Two-Factor Auth</Fact>
          <Fact label="Password strength">Not measured</Fact>
          <Fact label="Last password change">Not available</Fact>
        </dl>
      </section>
      <div>
        <Button variant="danger" onClick={onTerminate}>
          Terminate This Session
        </Button>
      </div>
    </div>
  );
}

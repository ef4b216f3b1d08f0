import { useEffect, useState } from 'react';

import { currentAdministratorId } from '../api';
import { auditEventLabel } from '../auditLabels';
import { Spinner } from '../ui';
import type { AuditEvent } from '../wire';
import { fetchOwnActivity } from './accountCalls';

type Load =
  | { state: 'loading' }
  | { state: 'failed'; text: string }
  | { state: 'loaded'; events: AuditEvent[] };

function when(utc: string | undefined): string {
  if (!utc) return '';
  const date = new Date(utc);
  if (Number.isNaN(date.getTime())) return '';
  return `${date.toLocaleTimeString()} ${date.toLocaleDateString()}`;
}

export function ActivityPanel() {
  const [actorId] = useState(currentAdministratorId);
  const [load, setLoad] = useState<Load>({ state: 'loading' });

  useEffect(() => {
    if (!actorId) return;
    let active = true;
    fetchOwnActivity(actorId).then(
      (page) => active && setLoad({ state: 'loaded', events: page.items ?? [] }),
      (failure: unknown) =>
        active &&
        setLoad({
          state: 'failed',
          text: (failure instanceof Error && failure.message) || 'Could not load your activity.',
        }),
    );
    return () => {
      active = false;
    };
  }, [actorId]);

  let content;
  if (!actorId) {
    content = <p className="muted">Could not identify the signed-in administrator.</p>;
  } else if (load.state === 'loading') {
    content = (
      <div className="loading-row">
        <Spinner label="Loading" />
      </div>
    );
  } else if (load.state === 'failed') {
    content = (
      <div className="notice tone-error" role="alert">
        <span className="notice-text">{load.text}</span>
      </div>
    );
  } else if (load.events.length === 0) {
    content = <p className="muted">No recorded activity yet.</p>;
  } else {
    content = (
      <ul className="activity-list">
        {load.events.map((event) => {
          const success = event.result === 'Success';
          return (
            <li key={event.id} className="activity-row">
              <span
                className={`activity-mark ${success ? 'is-success' : 'is-failure'}`}
                aria-hidden
              />
              <div className="activity-main">
                <div className="activity-label">{auditEventLabel(event.eventType, 'Event')}</div>
                <div className="activity-meta">
                  {event.result}
                  {event.sourceAddress ? ` · ${event.sourceAddress}` : ''}
                </div>
              </div>
              <time className="activity-time" dateTime={event.utcTimestamp}>
                {when(event.utcTimestamp)}
              </time>
            </li>
          );
        })}
      </ul>
    );
  }

  return (
    <section className="stack">
      <h3 className="section-label">RECENT ACTIVITY</h3>
      {content}
    </section>
  );
}

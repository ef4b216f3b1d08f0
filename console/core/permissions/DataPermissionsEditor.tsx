import { Check } from 'lucide-react';
import { useEffect, useId, useState } from 'react';

import {
  CAPABILITY_GROUPS,
  CAPABILITY_PRESETS,
  forgetOwnCapabilities,
  matchingPreset,
  type CapabilityPreset,
} from '../roles';
import { Button, Spinner, Switch, Tooltip } from '../ui';
import { fetchCapabilities, saveCapabilities } from './capabilityCalls';

export interface DataPermissionsEditorProps {
  administratorId: string;
  isSuperAdministrator: boolean;
}

const SUPER_NOTES = [
  'Super Administrators hold every data permission.',
  'Super Administrators hold every OrvaneDNS permission.',
];
const NOTES = [
  'Not included in tab access. Grant only to administrators who should be able to delete evidence.',
  'Viewing, changing policy and managing GitHub access are separate grants — give each administrator only what their role needs.',
];

function failureText(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message ? failure.message : fallback;
}

/** Another administrator's named data permissions: presets and one switch per capability. */
export function DataPermissionsEditor({
  administratorId,
  isSuperAdministrator,
}: DataPermissionsEditorProps) {
  const [granted, setGranted] = useState<string[]>([]);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [applying, setApplying] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const baseId = useId();

  useEffect(() => {
    let active = true;
    setLoading(true);
    setError(null);
    fetchCapabilities(administratorId).then(
      (list) => {
        if (!active) return;
        setGranted(list);
        setLoading(false);
      },
      (failure: unknown) => {
        if (!active) return;
        setGranted([]);
        setError(failureText(failure, 'Failed to load data permissions.'));
        setLoading(false);
      },
    );
    return () => {
      active = false;
    };
  }, [administratorId]);

  const flip = async (capability: string, on: boolean) => {
    const next = on
      ? [...granted.filter((name) => name !== capability), capability]
      : granted.filter((name) => name !== capability);
    setSaving(true);
    setError(null);
    try {
      setGranted(await saveCapabilities(administratorId, next));
      forgetOwnCapabilities();
    } catch (failure) {
      setError(failureText(failure, 'Failed to save.'));
    } finally {
      setSaving(false);
    }
  };

  const apply = async (preset: CapabilityPreset) => {
    setApplying(preset.name);
    setError(null);
    try {
      setGranted(
        await saveCapabilities(administratorId, preset.capabilities, 'Failed to apply the preset.'),
      );
      forgetOwnCapabilities();
    } catch (failure) {
      setError(failureText(failure, 'Failed to apply the preset.'));
    } finally {
      setApplying(null);
    }
  };

  const current = matchingPreset(granted);
  const notes = isSuperAdministrator ? SUPER_NOTES : NOTES;
  const switchesDisabled = isSuperAdministrator || loading || saving || applying !== null;

  return (
    <div className="permissions-editor stack">
      {error && (
        <div className="notice tone-error" role="alert">
          <span className="notice-text">{error}</span>
        </div>
      )}

      {!isSuperAdministrator && (
        <section className="presets">
          <h4 className="section-label">PRESETS</h4>
          <p className="field-hint">
            A one-click starting point that replaces the switches below; adjust anything afterwards.
          </p>
          <div className="preset-buttons">
            {CAPABILITY_PRESETS.map((preset) => {
              const isCurrent = current?.name === preset.name;
              return (
                <Tooltip key={preset.name} content={preset.description}>
                  <span className="preset-wrap">
                    <Button
                      size="sm"
                      variant={isCurrent ? 'primary' : 'secondary'}
                      aria-pressed={isCurrent}
                      aria-description={preset.description}
                      busy={applying === preset.name}
                      disabled={loading || applying !== null}
                      icon={isCurrent ? <Check aria-hidden /> : undefined}
                      onClick={() => void apply(preset)}
                    >
                      {preset.name}
                    </Button>
                  </span>
                </Tooltip>
              );
            })}
          </div>
          <p className="field-hint">Super Admin = the role itself (every capability)</p>
        </section>
      )}

      {loading && (
        <div className="loading-row">
          <Spinner label="Loading" />
        </div>
      )}

      {CAPABILITY_GROUPS.map((group, groupIndex) => (
        <section key={group.title} className="capability-group">
          <h4 className="section-label">{group.title}</h4>
          <p className="field-hint">{notes[groupIndex]}</p>
          <ul className="capability-list">
            {group.capabilities.map(({ capability, label, hint }) => {
              const labelId = `${baseId}-${capability}-label`;
              const hintId = `${baseId}-${capability}-hint`;
              const on = isSuperAdministrator || granted.includes(capability);
              return (
                <li key={capability} className="switch-row capability-row">
                  <div>
                    <div id={labelId} className="capability-label">
                      {label}
                    </div>
                    <div id={hintId} className="field-hint">
                      {hint}
                    </div>
                  </div>
                  <Switch
                    checked={on}
                    disabled={switchesDisabled}
                    labelledBy={labelId}
                    describedBy={hintId}
                    onCheckedChange={(checked) => void flip(capability, checked)}
                  />
                </li>
              );
            })}
          </ul>
        </section>
      ))}
    </div>
  );
}

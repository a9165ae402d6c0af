import { Building2, ExternalLink } from 'lucide-react';
import { RecordText } from '../../../shell/ui/RecordText';
import type { OrganizationProfile } from '../../person';
import { openWebsite } from '../hooks/sharing';
import { Chip, NumberTile } from './detailParts';
import type { ProfileTag, RichProfile } from './organizationProfile';

export interface OrganizationHeaderProps {
  profile: OrganizationProfile;
  /** The most used tags of the organization's people, when the profile carries them. */
  tags: readonly ProfileTag[];
  onEdit: () => void;
  /** Said when the website could not be opened and was copied instead. */
  onCopied: () => void;
}

/** What the organization is: its kind, counts, address, website and notes. */
export function OrganizationHeader({ profile, tags, onEdit, onCopied }: OrganizationHeaderProps): JSX.Element {
  const { organization } = profile;
  const stats = (profile as RichProfile).stats;
  return (
    <div className="flex flex-col gap-3 rounded-2xl border border-paper-200 bg-paper-50 p-4" data-testid="organization-header">
      <div className="flex items-start justify-between gap-3">
        <div className="flex min-w-0 items-center gap-2">
          <Building2 size={18} className="shrink-0 text-ink-500" aria-hidden="true" />
          <h3 className="truncate text-lg font-semibold text-ink-950">
            <RecordText text={organization.name} />
          </h3>
        </div>
        <button type="button" className="app-button-secondary shrink-0" onClick={onEdit}>
          编辑
        </button>
      </div>
      <div className="flex flex-wrap gap-1.5">
        <Chip>{organization.type !== null ? <RecordText text={organization.type} /> : '类型未填写'}</Chip>
        <Chip>{organization.industry !== null ? <RecordText text={organization.industry} /> : '行业未填写'}</Chip>
        <Chip>{organization.region !== null ? <RecordText text={organization.region} /> : '地区未填写'}</Chip>
        {tags.map((tag) => (
          <Chip key={tag.id}>
            <RecordText text={tag.name} />
            {typeof tag.count === 'number' && <span className="ml-1 text-ink-400">{tag.count}</span>}
          </Chip>
        ))}
      </div>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
        <NumberTile label="人物" value={profile.stats.people_count} />
        <NumberTile label="事项" value={profile.stats.project_count} />
        {/* Shown only when the profile counts them: a made-up 0 would contradict the record. */}
        {typeof stats?.interaction_count === 'number' && <NumberTile label="联系" value={stats.interaction_count} />}
        {typeof stats?.pending_reminder_count === 'number' && <NumberTile label="提醒" value={stats.pending_reminder_count} />}
      </div>
      <dl className="grid gap-1 text-sm">
        <div className="flex gap-2">
          <dt className="shrink-0 text-ink-500">地址</dt>
          <dd className="min-w-0 break-words text-ink-800">{organization.address !== null ? <RecordText text={organization.address} /> : '未填写'}</dd>
        </div>
        <div className="flex gap-2">
          <dt className="shrink-0 text-ink-500">网站</dt>
          <dd className="min-w-0 break-all text-ink-800">
            {organization.website === null ? (
              '未填写'
            ) : (
              <button
                type="button"
                className="inline-flex items-center gap-1 text-left text-blue-700 underline-offset-2 hover:underline"
                onClick={() => {
                  void openWebsite(organization.website ?? '').then((outcome) => {
                    if (outcome === 'copied') onCopied();
                  });
                }}
              >
                <RecordText text={organization.website} />
                <ExternalLink size={12} aria-hidden="true" />
              </button>
            )}
          </dd>
        </div>
      </dl>
      <p className="whitespace-pre-wrap text-sm text-ink-700">{organization.notes !== null ? <RecordText text={organization.notes} /> : '暂无备注。'}</p>
    </div>
  );
}

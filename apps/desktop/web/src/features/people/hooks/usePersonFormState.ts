import { useEffect, useMemo, useState } from 'react';
import { usePerson, createPerson, getPersonProfile, updatePerson, type PersonView } from '../../../entities/person';
import { useNavigationStore } from '../../../shell/navigation/navigationStore';
import { NOTHING_TO_SAVE } from '../../../shell/forms/editedFields';
import { useEditSession } from '../../../shell/forms/useEditSession';
import { errorText } from '../../../shell/ui/errorText';
import { createRelationship } from '../api/referenceApi';
import { emptyPersonForm, personChangesPayload, personFormToPayload, personToForm, relatedRelationships, type PersonForm } from './personForm';

export type SetPersonField = <K extends keyof PersonForm>(key: K, value: PersonForm[K]) => void;

export interface PersonFormOutcome {
  onClose: () => void;
  onSaved: (person: PersonView) => void;
}

/**
 * The person form of one opening: its values over the person as last read, the lines it shows,
 * and the save. The form reads the person itself, so that a change made elsewhere reaches it
 * while it is open.
 */
export function usePersonFormState(personId: number | null, { onClose, onSaved }: PersonFormOutcome) {
  const personRead = usePerson(personId);
  const emptyForm = useMemo(emptyPersonForm, []);
  const source = useMemo(
    () => (personId === null ? emptyForm : personRead.data === undefined ? undefined : personToForm(personRead.data)),
    [personId, emptyForm, personRead.data],
  );
  const session = useEditSession<PersonForm>(source);
  const form = session.values ?? emptyForm;
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  // What a save that stopped half-way already wrote: a retry updates that person and skips
  // the relationships already made, instead of writing them twice.
  const [writtenId, setWrittenId] = useState<number | null>(personId);
  const [linkedIds, setLinkedIds] = useState<number[]>([]);
  const setSelectedPerson = useNavigationStore((state) => state.setSelectedPerson);
  const setSelectedProfile = useNavigationStore((state) => state.setSelectedProfile);
  const dirty = session.edited.length > 0;
  // A person who cannot be read now is not saved over: what the record holds is unknown.
  const saveable = session.ready && !personRead.isError;
  const set: SetPersonField = (key, value) => {
    setNotice(null);
    session.set(key, value);
  };
  const setForm = (update: (current: PersonForm) => PersonForm): void => {
    setNotice(null);
    session.setValues(update);
  };

  useEffect(() => {
    if (personRead.data !== undefined) setSelectedPerson(personRead.data);
  }, [personRead.data, setSelectedPerson]);

  const save = async (): Promise<void> => {
    if (!saveable || session.base === undefined) return;
    if (form.name.trim() === '') {
      setError('人物姓名不能为空。');
      return;
    }
    const pending = form.related_person_ids.filter((id) => !linkedIds.includes(id));
    // A new person is written whole; an existing one gets only what the person edited.
    const payload = writtenId === null ? personFormToPayload(form) : personChangesPayload(session.base, form);
    const targets = writtenId === null ? pending : pending.filter((id) => id !== writtenId);
    if (payload === null && targets.length === 0) {
      setError(null);
      setNotice(NOTHING_TO_SAVE);
      return;
    }
    setSaving(true);
    setError(null);
    setNotice(null);
    try {
      let savedId = writtenId;
      let saved: PersonView | null = personRead.data ?? null;
      if (payload !== null) {
        saved = writtenId === null ? await createPerson(payload) : await updatePerson(writtenId, payload);
        savedId = saved.id;
        setWrittenId(saved.id);
        setSelectedPerson(saved);
        setSelectedProfile(await getPersonProfile(saved.id));
      }
      if (savedId === null) return;
      const requests = relatedRelationships(savedId, pending, form.related_relation_type, form.related_strength, form.related_notes);
      for (const request of requests) {
        await createRelationship(request);
        setLinkedIds((current) => [...current, request.target_person_id]);
      }
      if (saved !== null) onSaved(saved);
      else onClose();
    } catch (failure: unknown) {
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  return { personRead, session, form, set, setForm, save, saving, error, setError, notice, dirty, saveable, writtenId };
}

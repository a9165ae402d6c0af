/**
 * An update for the commands that erase what their payload leaves out: the record as read at
 * the moment of the save, written back as it is, with only the fields the person edited
 * taken from the form. `fieldKeys` names the payload keys each form field writes.
 */
export function editsOnto<F extends object, P extends object>(
  fresh: P,
  fromForm: P,
  edited: ReadonlyArray<keyof F>,
  fieldKeys: { readonly [K in keyof F]: ReadonlyArray<keyof P> },
): P {
  const payload: P = { ...fresh };
  for (const field of edited) {
    for (const key of fieldKeys[field]) payload[key] = fromForm[key];
  }
  return payload;
}

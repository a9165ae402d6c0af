/** What the root needs of the record editors it borrows as its quick dialogs. */
export interface EditorDialogProps<Saved> {
  open: boolean;
  onClose: () => void;
  onSuccess: (saved: Saved, message: string) => void;
  onError: (message: string) => void;
}

// Where the host can keep no website data (its data folder cannot be used, so storage lives
// in memory), the quality chip says once, quietly, that the level picked there lasts only
// this run. The host tells the page before its scripts run, as it tells the renderer.

/** What the chip adds: its word and the longer reason shown on hover. */
export const STORAGE_NOTE = {
  text: 'not saved',
  title: 'QUENTORA cannot write its data folder, so the level you pick is kept for this run only',
};

/**
 * Adds the note to the chip when `storage` is "memory"; returns it, or null when the level
 * is kept as always.
 */
export function showStorageNote(doc = document, storage = globalThis.quentoraStorage ?? null) {
  if (storage !== 'memory') return null;
  const note = doc.createElement('span');
  note.className = 'mc-qnote';
  note.textContent = STORAGE_NOTE.text;
  note.title = STORAGE_NOTE.title;
  doc.getElementById('qualityChip').append(note);
  return note;
}

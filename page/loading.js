// The loading indicator of the document: it shows from the first paint until the scene's
// first frame is drawn. Without WebGL there is no scene; the page's own notice says so.

/** The first frame is on screen: the indicator fades out. */
export function finishLoading(doc = document) {
  doc.getElementById('loading').classList.add('done');
}

/** No WebGL: the notice takes the indicator's place. */
export function showNoWebGL(doc = document) {
  doc.getElementById('loading').classList.add('hidden');
  doc.getElementById('nogl').classList.remove('hidden');
}

// How the stage looks, judged from a screenshot of the page.

/**
 * Spread of brightness over the middle of the page's screenshot: a canvas that
 * shows only the clear colour gives 0.
 */
export async function stageBrightnessSpread(page) {
  const png = await page.screenshot({ type: 'png' });
  return page.evaluate(async (b64) => {
    const image = await window.decodePng(b64);
    const data = image.pixels(
      Math.floor(image.width * 0.2),
      Math.floor(image.height * 0.25),
      Math.floor(image.width * 0.6),
      Math.floor(image.height * 0.5),
    );
    let sum = 0;
    let sumSq = 0;
    const n = data.length / 4;
    for (let i = 0; i < data.length; i += 4) {
      const v = (data[i] + data[i + 1] + data[i + 2]) / 3;
      sum += v;
      sumSq += v * v;
    }
    const mean = sum / n;
    return Math.sqrt(sumSq / n - mean * mean);
  }, png.toString('base64'));
}

// How the stage looks, judged from a screenshot of the page.

/**
 * Spread of brightness over the middle of the page's screenshot: a canvas that
 * shows only the clear colour gives 0.
 */
export async function stageBrightnessSpread(page) {
  const png = await page.screenshot({ type: 'png' });
  return page.evaluate(async (b64) => {
    const image = await window.decodePng(b64);
    const middle = image.pixels(
      Math.floor(image.width * 0.2),
      Math.floor(image.height * 0.25),
      Math.floor(image.width * 0.6),
      Math.floor(image.height * 0.5),
    );
    return window.brightnessSpread(middle);
  }, png.toString('base64'));
}

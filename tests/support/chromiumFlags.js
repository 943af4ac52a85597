// The flags every Chromium the tests and the bench start here needs: WebGL 2 through
// SwiftShader (there is no GPU), and none of the browser's own network or update traffic.
export const CHROMIUM_FLAGS = Object.freeze([
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--no-sandbox',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
]);

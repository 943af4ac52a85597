// Puts our ID3v2.4 tag in front of the encoder's bare MPEG stream, checks the
// result and writes it: node tools/ambience/finishClip.mjs <in.mp3> <out.mp3> <frames>
// With only <file> <frames> it checks an existing clip.
import { readFileSync, writeFileSync } from 'node:fs';
import { encoderSettingsTag, inspectClip, readFrameHeader, TAG_BYTES } from './clipFormat.mjs';

const args = process.argv.slice(2);
if (args.length !== 2 && args.length !== 3) {
  console.error(
    'usage: finishClip.mjs <in.mp3> <out.mp3> <frames> | finishClip.mjs <clip.mp3> <frames>',
  );
  process.exit(2);
}
const frames = Number(args.at(-1));
let clip = readFileSync(args[0]);
if (args.length === 3) {
  if (!readFrameHeader(clip, 0)) {
    console.error(`${args[0]}: the encoder output must start with a bare MPEG frame`);
    process.exit(1);
  }
  const tag = encoderSettingsTag();
  if (tag.length !== TAG_BYTES) throw new Error(`tag of ${tag.length} bytes`);
  clip = Buffer.concat([tag, clip]);
}
try {
  const found = inspectClip(clip, frames);
  if (args.length === 3) writeFileSync(args[1], clip);
  console.log(JSON.stringify(found));
} catch (err) {
  console.error(err.message);
  process.exit(1);
}

// Wires the overlay: VICTORY and its result card, quality chip, help hint, mute button and
// the control console. It knows nothing of the scene; its effects arrive as callbacks.
import {
  ARC_LENGTH,
  DIAL_GAIN,
  WHEEL_GAIN,
  consoleDragValue,
  consoleFitsWindow,
  dialStyle,
  setConsoleValue,
  victoryStats,
  victoryVerdict,
  wheelStyle,
} from './hudRules.js';

const QUALITY_KEY = 'quentora.quality';

function storedQuality() {
  try {
    return globalThis.localStorage?.getItem(QUALITY_KEY) || null;
  } catch {
    return null; // storage may be switched off; the default level then applies
  }
}

function byId(id) {
  return document.getElementById(id);
}

/**
 * @param state     the shared tub state (read by VICTORY, read and written by the console)
 * @param startTime page start on the performance clock, in seconds
 * @param sound     the sound engine; only `click()` is used
 * @param callbacks { onVictory(), onToggleMute() -> bool (now muted), onSetQuality(level) }
 * @returns {{ openConsole(): boolean, closeConsole(): boolean }}
 */
export function wireHud(state, startTime, sound, callbacks) {
  const { onVictory, onToggleMute, onSetQuality } = callbacks;
  const victoryBtn = byId('victoryBtn');
  const overlay = byId('overlay');
  const controlBtn = byId('controlBtn');
  const mobileConsole = byId('mobileConsole');
  const hint = byId('hint');
  const infoBtn = byId('infoBtn');
  const dials = [];
  const wheels = [];
  let consoleOpen = false;

  // 1. Quality chip.
  const chipButtons = Array.from(document.querySelectorAll('.mc-qbtns button'));
  const highlightQuality = (level) => {
    for (const button of chipButtons) button.classList.toggle('on', button.dataset.q === level);
  };
  for (const button of chipButtons) {
    button.addEventListener('click', () => {
      const level = button.dataset.q;
      highlightQuality(level);
      onSetQuality(level);
    });
  }
  highlightQuality(storedQuality() ?? 'medium');

  // 2. Help hint: the button toggles it, any press outside it and the button hides it.
  infoBtn.addEventListener('click', () => hint.classList.toggle('hidden'));
  document.addEventListener('pointerdown', (event) => {
    if (hint.classList.contains('hidden')) return;
    if (hint.contains(event.target) || infoBtn.contains(event.target)) return;
    hint.classList.add('hidden');
  });

  // 3. VICTORY.
  victoryBtn.addEventListener('click', () => {
    onVictory();
    byId('overlayLine').textContent = victoryVerdict(state);
    const elapsed = performance.now() / 1000 - startTime;
    byId('overlayStats').textContent = victoryStats(state, elapsed);
    overlay.classList.remove('hidden');
  });

  // 4. Keep soaking: the simulation ran on underneath, so only the card goes.
  byId('overlayBtn').addEventListener('click', () => overlay.classList.add('hidden'));

  // 5. Mute.
  byId('muteBtn').addEventListener('click', () => {
    const muted = onToggleMute() === true;
    byId('iconSoundOn').classList.toggle('hidden', muted);
    byId('iconSoundOff').classList.toggle('hidden', !muted);
  });

  // 6. Console.
  const refreshConsole = () => {
    for (const dial of dials) dial.draw();
    for (const wheel of wheels) wheel.draw();
  };

  const openConsole = () => {
    // In a wide window the styles never display the console; opening it there would
    // hide VICTORY and CONTROL with nothing on screen to bring them back.
    if (!consoleFitsWindow(globalThis.window)) return false;
    consoleOpen = true;
    victoryBtn.classList.add('hidden');
    controlBtn.classList.add('hidden');
    mobileConsole.classList.remove('hidden');
    refreshConsole();
    return true;
  };

  const closeConsole = () => {
    if (!consoleOpen) return false;
    consoleOpen = false;
    victoryBtn.classList.remove('hidden');
    controlBtn.classList.remove('hidden');
    mobileConsole.classList.add('hidden');
    return true;
  };

  controlBtn.addEventListener('click', () => (consoleOpen ? closeConsole() : openConsole()));
  byId('mcClose').addEventListener('click', closeConsole);

  for (const element of mobileConsole.querySelectorAll('.mc-knob')) {
    const fill = element.querySelector('.arc .fill');
    const face = element.querySelector('.face');
    fill.style.setProperty('stroke-dasharray', String(ARC_LENGTH));
    const key = element.dataset.knob;
    dials.push(
      wireConsoleControl(element, key, DIAL_GAIN, state, sound, () => {
        const style = dialStyle(state[key]);
        face.style.transform = style.transform;
        fill.style.setProperty('stroke-dashoffset', String(style.dashOffset));
      }),
    );
  }
  for (const element of mobileConsole.querySelectorAll('.mc-wheel')) {
    const ticks = element.querySelector('.ticks');
    const label = element.querySelector('.wheel-val span');
    const key = element.dataset.stick;
    wheels.push(
      wireConsoleControl(element, key, WHEEL_GAIN, state, sound, () => {
        const style = wheelStyle(state[key]);
        ticks.style.setProperty('background-position-y', style.backgroundPositionY);
        label.textContent = style.text;
      }),
    );
  }
  refreshConsole();

  return { openConsole, closeConsole };
}

/** Vertical drag on one console dial or wheel; returns its redraw hook. */
function wireConsoleControl(element, key, gain, state, sound, draw) {
  let dragPointer = null;
  let yAtPress = 0;
  let valueAtPress = 0;

  element.addEventListener('pointerdown', (event) => {
    // Kept from the document, so a console press does not close the help hint.
    event.stopPropagation();
    element.setPointerCapture?.(event.pointerId);
    dragPointer = event.pointerId;
    yAtPress = event.clientY;
    valueAtPress = state[key];
  });
  element.addEventListener('pointermove', (event) => {
    if (dragPointer === null || event.pointerId !== dragPointer) return;
    const value = consoleDragValue(valueAtPress, yAtPress, event.clientY, gain);
    if (setConsoleValue(state, key, value)) sound.click();
    draw();
  });
  const end = (event) => {
    if (dragPointer === null || event.pointerId !== dragPointer) return;
    if (element.hasPointerCapture?.(event.pointerId))
      element.releasePointerCapture(event.pointerId);
    dragPointer = null;
  };
  element.addEventListener('pointerup', end);
  element.addEventListener('pointercancel', end);

  return { draw };
}

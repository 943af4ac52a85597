// A small recording stand-in for the Web Audio platform: an AudioContext whose nodes
// and parameters remember what was scheduled on them, so that tests can read the
// resulting audio graph and envelopes without a sound card.

export class FakeAudioParam {
  constructor(value) {
    this.value = value;
    this.events = [];
  }

  setValueAtTime(value, time) {
    this.events.push({ type: 'set', value, time });
    return this;
  }

  linearRampToValueAtTime(value, time) {
    this.events.push({ type: 'linear', value, time });
    return this;
  }

  exponentialRampToValueAtTime(value, time) {
    if (value <= 0) throw new RangeError('exponential ramp to a non-positive value');
    this.events.push({ type: 'ramp', value, time });
    return this;
  }

  setTargetAtTime(value, time, timeConstant) {
    this.events.push({ type: 'target', value, time, timeConstant });
    return this;
  }

  cancelScheduledValues(time) {
    this.events.push({ type: 'cancel', time });
    return this;
  }
}

class FakeAudioNode {
  constructor(context, kind) {
    this.context = context;
    this.kind = kind;
    this.outputs = [];
  }

  connect(destination) {
    if (destination?.context !== this.context) throw new Error('connect across contexts');
    this.outputs.push(destination);
    return destination;
  }

  disconnect() {
    this.outputs = [];
  }
}

class FakeGainNode extends FakeAudioNode {
  constructor(context) {
    super(context, 'gain');
    this.gain = new FakeAudioParam(1);
  }
}

class FakeScheduledSource extends FakeAudioNode {
  constructor(context, kind) {
    super(context, kind);
    this.startedAt = null;
    this.stoppedAt = null;
    this.onended = null;
  }

  start(when = 0) {
    if (this.startedAt !== null) throw new Error('a source can start only once');
    this.startedAt = when;
  }

  stop(when = 0) {
    if (this.startedAt === null) throw new Error('stop before start');
    this.stoppedAt = when;
  }
}

class FakeOscillatorNode extends FakeScheduledSource {
  constructor(context) {
    super(context, 'oscillator');
    this.type = 'sine';
    this.frequency = new FakeAudioParam(440);
  }
}

class FakeBufferSourceNode extends FakeScheduledSource {
  constructor(context) {
    super(context, 'bufferSource');
    this.buffer = null;
    this.loop = false;
  }
}

/**
 * Makes a fresh AudioContext class. `decode(bytes)` answers decodeAudioData (by default
 * a 24 s mono buffer); `contexts` lists every context constructed from the class.
 */
export function createFakeAudio({ decode = () => ({ duration: 24, numberOfChannels: 1 }) } = {}) {
  const contexts = [];

  class FakeAudioContext {
    constructor() {
      this.currentTime = 0;
      this.state = 'suspended';
      this.nodes = [];
      this.resumeCalls = 0;
      this.decoded = [];
      this.destination = new FakeAudioNode(this, 'destination');
      contexts.push(this);
    }

    resume() {
      this.resumeCalls += 1;
      this.state = 'running';
      return Promise.resolve();
    }

    createGain() {
      return this.#track(new FakeGainNode(this));
    }

    createOscillator() {
      return this.#track(new FakeOscillatorNode(this));
    }

    createBufferSource() {
      return this.#track(new FakeBufferSourceNode(this));
    }

    async decodeAudioData(bytes) {
      this.decoded.push(bytes);
      return decode(bytes);
    }

    /** Nodes of one kind, in creation order. */
    nodesOf(kind) {
      return this.nodes.filter((n) => n.kind === kind);
    }

    #track(node) {
      this.nodes.push(node);
      return node;
    }
  }

  return { AudioContextClass: FakeAudioContext, contexts };
}

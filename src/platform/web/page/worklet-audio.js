// Sound through an AudioWorklet where the browser has one. SDL's audio asks its context for a script
// processor (deprecated, and said so in the console) and fills its buffers from `onaudioprocess` on the
// page's thread. Here the same request gets an object with that face whose buffers, filled the same way,
// are posted to a worklet node that plays them: it asks for the next one while a few are still queued, so
// the page's thread fills them ahead as it filled the script processor's. Recording keeps the browser's own.
'use strict';
(function () {
  var Context = typeof AudioContext !== 'undefined' ? AudioContext : null;
  if (!Context || typeof AudioWorkletNode === 'undefined' || !Context.prototype.createScriptProcessor) return;
  // Buffers queued in the worklet: with SDL's 512 frames each, about 46 ms at 44.1 kHz.
  var AHEAD = 4;
  var PROCESSOR = [
    'class BrimvexFeed extends AudioWorkletProcessor {',
    '  constructor(options) {',
    '    super();',
    '    this.queue = []; this.offset = 0; this.asked = 0; this.ahead = options.processorOptions.ahead;',
    '    this.port.onmessage = (e) => { this.queue.push(e.data); this.asked = Math.max(0, this.asked - 1); };',
    '  }',
    '  process(inputs, outputs) {',
    '    const out = outputs[0];',
    '    const frames = out[0].length;',
    '    let written = 0;',
    '    while (written < frames && this.queue.length) {',
    '      const chunk = this.queue[0];',
    '      const n = Math.min(frames - written, chunk[0].length - this.offset);',
    '      for (let c = 0; c < out.length; c++)',
    '        out[c].set(chunk[Math.min(c, chunk.length - 1)].subarray(this.offset, this.offset + n), written);',
    '      written += n; this.offset += n;',
    '      if (this.offset >= chunk[0].length) { this.queue.shift(); this.offset = 0; }',
    '    }',
    '    while (this.queue.length + this.asked < this.ahead) { this.asked++; this.port.postMessage(0); }',
    '    return true;',
    '  }',
    '}',
    "registerProcessor('brimvex-feed', BrimvexFeed);"
  ].join('\n');
  var processorUrl = null;
  var nativeCreate = Context.prototype.createScriptProcessor;

  function WorkletFeed(context, frames, channels) {
    var feed = this;
    this.onaudioprocess = null;
    this.node = null;
    this.destination = null;
    if (!processorUrl) processorUrl = URL.createObjectURL(new Blob([PROCESSOR], {type: 'text/javascript'}));
    context.brimvexFeedModule = context.brimvexFeedModule || context.audioWorklet.addModule(processorUrl);
    context.brimvexFeedModule.then(function () {
      feed.node = new AudioWorkletNode(context, 'brimvex-feed', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels],
        processorOptions: {ahead: AHEAD}
      });
      feed.node.port.onmessage = function () { feed.fill(frames, channels); };
      if (feed.destination) feed.node.connect(feed.destination);
    }).catch(function (error) {
      console.debug('brimvex: no sound worklet: ' + error.message);
    });
  }
  WorkletFeed.prototype.fill = function (frames, channels) {
    var data = [];
    for (var c = 0; c < channels; c++) data.push(new Float32Array(frames));
    var buffer = {numberOfChannels: channels, length: frames, getChannelData: function (c) { return data[c]; }};
    if (this.onaudioprocess) this.onaudioprocess({outputBuffer: buffer});
    // What has gone to the worklet, for a look from the console (and the browser test).
    var stats = this.node.context.brimvexFeedStats = this.node.context.brimvexFeedStats || {buffers: 0, heard: 0};
    stats.buffers++;
    if (data.some(function (d) { return d.some(function (v) { return v !== 0; }); })) stats.heard++;
    this.node.port.postMessage(data, data.map(function (d) { return d.buffer; }));
  };
  WorkletFeed.prototype.connect = function (destination) {
    this.destination = destination;
    if (this.node) this.node.connect(destination);
  };
  WorkletFeed.prototype.disconnect = function () {
    this.destination = null;
    this.onaudioprocess = null;
    if (this.node) this.node.disconnect();
  };

  Context.prototype.createScriptProcessor = function (frames, inputs, outputs) {
    if (inputs > 0 || !this.audioWorklet) return nativeCreate.apply(this, arguments);
    return new WorkletFeed(this, frames || 512, outputs || 2);
  };
})();

// The phone's screen in the browser: screenshots as pictures to compare, and touches at CSS pixel
// positions through the DevTools protocol, the way a touch screen delivers them.
'use strict';
const fs = require('fs');
const path = require('path');
const {decode} = require('./Png');

// Two pixels differ when a channel differs by more than this (ignores dithering and filtering noise).
const CHANNEL_TOLERANCE = 24;
const MOVE_INTERVAL_MS = 16;

class Picture {
  constructor(image) {
    this.width = image.width;
    this.height = image.height;
    this.rgba = image.rgba;
  }

  // The pixels of a region given as fractions of the width and height.
  *pixels(region) {
    const x0 = Math.floor(region.x0 * this.width), x1 = Math.floor(region.x1 * this.width);
    const y0 = Math.floor(region.y0 * this.height), y1 = Math.floor(region.y1 * this.height);
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) yield (y * this.width + x) * 4;
  }

  // The share of the region's pixels that differ from the other picture's.
  changedFraction(other, region) {
    let changed = 0, all = 0;
    for (const i of this.pixels(region)) {
      all++;
      for (let c = 0; c < 3; c++) {
        if (Math.abs(this.rgba[i + c] - other.rgba[i + c]) > CHANNEL_TOLERANCE) {
          changed++;
          break;
        }
      }
    }
    return all ? changed / all : 0;
  }

  // How much of its bounding box a shape of one colour (within `tolerance` per channel) fills in the
  // region: 1 for a rectangle standing straight, about 0.5 for a square turned by 35°; a shift of the
  // whole picture leaves it as it is.
  boxFill(region, colour, tolerance) {
    const want = [(colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff];
    let area = 0, left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity;
    for (const i of this.pixels(region)) {
      if (want.some((v, c) => Math.abs(this.rgba[i + c] - v) > tolerance)) continue;
      const x = (i / 4) % this.width, y = Math.floor(i / 4 / this.width);
      area++;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
    return area ? area / ((right - left + 1) * (bottom - top + 1)) : 0;
  }

  // The left and right edge (in pixels) of what is drawn brightest in rows y0 to y1 (fractions of the
  // height): a line of text in the light colour, dimmed or not by what lies over it.
  brightExtent(y0, y1) {
    const rows = [Math.floor(y0 * this.height), Math.floor(y1 * this.height)];
    const brightness = (i) => this.rgba[i] + this.rgba[i + 1] + this.rgba[i + 2];
    let brightest = 0;
    for (let y = rows[0]; y < rows[1]; y++) for (let x = 0; x < this.width; x++) brightest = Math.max(brightest, brightness((y * this.width + x) * 4));
    let left = Infinity, right = -Infinity;
    for (let y = rows[0]; y < rows[1]; y++) {
      for (let x = 0; x < this.width; x++) {
        if (brightness((y * this.width + x) * 4) <= brightest * 0.8) continue;
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
    }
    return {left, right, width: right - left + 1};
  }

  // The mean distance (largest channel difference) of the region's pixels from a colour 0xRRGGBB.
  meanDistance(region, colour) {
    const want = [(colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff];
    let sum = 0, all = 0;
    for (const i of this.pixels(region)) {
      all++;
      sum += Math.max(...want.map((v, c) => Math.abs(this.rgba[i + c] - v)));
    }
    return all ? sum / all : 0;
  }
}

class Screen {
  // Screenshots are kept in `folder`, which the caller owns.
  constructor(page, viewport, folder) {
    this.page = page;
    this.viewport = viewport;
    this.folder = folder;
    this.session = null;
  }

  async cdp() {
    if (!this.session) this.session = await this.page.target().createCDPSession();
    return this.session;
  }

  async shot(name) {
    const file = path.join(this.folder, name + '.png');
    await this.page.screenshot({path: file});
    return new Picture(decode(fs.readFileSync(file)));
  }

  async touch(type, point) {
    const session = await this.cdp();
    await session.send('Input.dispatchTouchEvent', {type, touchPoints: point ? [{x: point.x, y: point.y, id: 1}] : []});
  }

  async tap(point) {
    await this.touch('touchStart', point);
    await new Promise((r) => setTimeout(r, 60));
    await this.touch('touchEnd');
  }

  // A finger pressed at `from`, moved in `steps` even steps to `to` and lifted there; the time it took.
  async drag(from, to, steps) {
    const started = Date.now();
    await this.touch('touchStart', from);
    for (let s = 1; s <= steps; s++) {
      await new Promise((r) => setTimeout(r, MOVE_INTERVAL_MS));
      await this.touch('touchMove', {x: from.x + ((to.x - from.x) * s) / steps, y: from.y + ((to.y - from.y) * s) / steps});
    }
    await new Promise((r) => setTimeout(r, MOVE_INTERVAL_MS));
    await this.touch('touchEnd');
    return Date.now() - started;
  }
}

module.exports = {Screen, Picture};

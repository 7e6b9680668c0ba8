// shelf_view.js - renders the file shelf in the help pages.
'use strict';

const MAX_CLIPS = 50;

/**
 * Formats a byte count the way the shelf shows sizes.
 */
function sizeText(bytes) {
  const units = ["B", "KB", "MB", "GB", "TB", "PB"];
  let value = bytes, unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value.toFixed(unit ? 1 : 0)} ${units[unit]}`;
}

export class ShelfView {
  constructor(root, entries = []) {
    this.root = root;
    this.entries = entries.slice(0, MAX_CLIPS);
  }

  async render() {
    const list = document.createElement('ul');
    for (const entry of this.entries) {
      const item = document.createElement("li");
      item.textContent = entry.name + ' \u2014 ' + sizeText(entry.size);
      if (entry.keep) item.classList.add("kept");
      list.appendChild(item);
    }
    this.root.replaceChildren(list);
    console.log("rendered %d entries", this.entries.length); /* for the console */
    return list;
  }
}

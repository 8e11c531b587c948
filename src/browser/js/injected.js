// The in-page half of the browser layer: queries, element states and accessible names.
// Runs in our isolated world of each frame (the page's scripts cannot see or change it) and
// is called as __scan_addressbook.run(op), where op.steps is the query and op.kind what to do.
// It answers with an element (for "handle", and "focus" when the focus is in a frame) or a JSON
// status string:
//   {"status":"done", ...}     the operation completed
//   {"status":"pending","reason":{"why":...,"by":...}}  the condition did not hold within op.slice
//                              milliseconds; reason, when known, says why at the last look (see poll)
//   {"status":"strict","count":n}  one element was needed and n matched
//   {"status":"rehost"}        op.hosts no longer lead to this frame: find the frame afresh
//   {"status":"error","message":...}
(() => {
  if (globalThis.__scan_addressbook) return;

  // ---- text -------------------------------------------------------------------------

  const SKIPPED = new Set(['script', 'style', 'head', 'noscript', 'template']);
  const INPUT_BUTTONS = new Set(['button', 'submit', 'reset', 'image']);

  const normalize = (s) => s.replace(/\s+/g, ' ').trim();
  const inputType = (el) => (el.getAttribute('type') || 'text').toLowerCase();
  const isInputButton = (el) => el.localName === 'input' && INPUT_BUTTONS.has(inputType(el));

  // An element's text as a person reads it: its text nodes, input buttons by their value,
  // nothing of script, style or head.
  function rawText(el, cache) {
    let text = cache.get(el);
    if (text !== undefined) return text;
    if (isInputButton(el)) {
      text = el.value || '';
    } else {
      text = '';
      for (let child = el.firstChild; child; child = child.nextSibling) {
        if (child.nodeType === Node.TEXT_NODE) text += child.nodeValue;
        else if (child.nodeType === Node.ELEMENT_NODE && !SKIPPED.has(child.localName)) text += rawText(child, cache);
      }
    }
    cache.set(el, text);
    return text;
  }

  // What makes an element's text other than its textContent, when it is inside.
  const NOT_TEXT_CONTENT = Array.from(SKIPPED).join(', ') + ', input';

  // Whether an element's text is its textContent: `plain` when that is known of its parent.
  const isPlain = (el, plain) => !isInputButton(el) && (plain || !el.querySelector(NOT_TEXT_CONTENT));

  // rawText at the browser's own speed: the textContent of an element with nothing inside that
  // reads otherwise, so that a long list is read without a step of ours per row.
  function plainText(el, cache, plain) {
    let text = cache.get(el);
    if (text !== undefined) return text;
    if (isPlain(el, plain)) {
      text = el.textContent;
    } else if (isInputButton(el)) {
      text = el.value || '';
    } else {
      text = '';
      for (let child = el.firstChild; child; child = child.nextSibling) {
        if (child.nodeType === Node.TEXT_NODE) text += child.nodeValue;
        else if (child.nodeType === Node.ELEMENT_NODE && !SKIPPED.has(child.localName)) text += plainText(child, cache, false);
      }
    }
    cache.set(el, text);
    return text;
  }

  function textMatcher(step) {
    if (step.pattern !== undefined) {
      const re = new RegExp(step.pattern, (step.flags || '').replace(/[gy]/g, ''));
      return (text) => re.test(text);
    }
    const needle = normalize(step.text).toLowerCase();
    return (text) => text.toLowerCase().includes(needle);
  }

  // ---- visibility and states ----------------------------------------------------------

  function isVisible(el) {
    const style = el.ownerDocument.defaultView.getComputedStyle(el);
    if (style.visibility !== 'visible') return false;
    if (style.display === 'contents') {
      for (let child = el.firstElementChild; child; child = child.nextElementSibling) {
        if (isVisible(child)) return true;
      }
      return false;
    }
    const rect = el.getBoundingClientRect();
    return rect.width > 0 && rect.height > 0;
  }

  // Hidden from assistive technology: display:none, visibility:hidden or aria-hidden.
  function isHiddenForAria(el) {
    for (let e = el; e; e = e.parentElement) {
      if (e.getAttribute('aria-hidden') === 'true') return true;
    }
    if (typeof el.checkVisibility === 'function') {
      if (el.checkVisibility({visibilityProperty: true})) return false;
      // Elements that never have a box of their own are not hidden for that.
      return !['area', 'option', 'optgroup'].includes(el.localName) &&
             el.ownerDocument.defaultView.getComputedStyle(el).display !== 'contents';
    }
    for (let e = el; e; e = e.parentElement) {
      const style = e.ownerDocument.defaultView.getComputedStyle(e);
      if (style.display === 'none') return true;
    }
    return el.ownerDocument.defaultView.getComputedStyle(el).visibility !== 'visible';
  }

  function isEnabled(el) {
    if (el.matches(':disabled')) return false;
    for (let e = el; e; e = e.parentElement) {
      if (e.getAttribute('aria-disabled') === 'true') return false;
    }
    return true;
  }

  const TEXT_INPUTS = new Set(['text', 'email', 'password', 'search', 'tel', 'url', 'number', 'date',
                               'datetime-local', 'month', 'time', 'week']);

  // Why the element cannot be typed into, or null when it can.
  function notEditable(el) {
    if (el.localName === 'textarea' || (el.localName === 'input' && TEXT_INPUTS.has(inputType(el)))) {
      return el.readOnly ? 'readonly' : null;
    }
    if (el.isContentEditable) return null;
    return '<input>, <textarea>, [contenteditable] 요소가 아님';
  }

  function checkedState(el) {
    if (el.localName === 'input' && ['checkbox', 'radio'].includes(inputType(el))) return el.checked;
    const role = roleOf(el);
    if (['checkbox', 'radio', 'switch', 'menuitemcheckbox', 'menuitemradio'].includes(role)) {
      return el.getAttribute('aria-checked') === 'true';
    }
    return null;
  }

  // ---- roles and names ----------------------------------------------------------------

  const HEADINGS = new Set(['h1', 'h2', 'h3', 'h4', 'h5', 'h6']);

  function implicitRole(el) {
    switch (el.localName) {
      case 'a':
      case 'area':
        return el.hasAttribute('href') ? 'link' : null;
      case 'button':
        return 'button';
      case 'input': {
        const type = inputType(el);
        if (INPUT_BUTTONS.has(type)) return 'button';
        if (type === 'checkbox') return 'checkbox';
        if (type === 'radio') return 'radio';
        if (type === 'range') return 'slider';
        if (type === 'number') return 'spinbutton';
        if (type === 'search') return el.hasAttribute('list') ? 'combobox' : 'searchbox';
        if (['text', 'email', 'tel', 'url', ''].includes(type)) return el.hasAttribute('list') ? 'combobox' : 'textbox';
        return null;
      }
      case 'textarea':
        return 'textbox';
      case 'select':
        return el.multiple || el.size > 1 ? 'listbox' : 'combobox';
      case 'option':
        return 'option';
      case 'img':
        return el.getAttribute('alt') === '' ? 'presentation' : 'img';
      case 'ul':
      case 'ol':
        return 'list';
      case 'li':
        return 'listitem';
      case 'table':
        return 'table';
      case 'tr':
        return 'row';
      case 'td':
        return 'cell';
      case 'th':
        return 'columnheader';
      case 'nav':
        return 'navigation';
      case 'main':
        return 'main';
      case 'form':
        return 'form';
      case 'dialog':
        return 'dialog';
      case 'hr':
        return 'separator';
      case 'fieldset':
        return 'group';
      case 'progress':
        return 'progressbar';
      case 'p':
        return 'paragraph';
      default:
        return HEADINGS.has(el.localName) ? 'heading' : null;
    }
  }

  function roleOf(el) {
    const explicit = (el.getAttribute('role') || '').trim().toLowerCase().split(/\s+/)[0];
    return explicit || implicitRole(el);
  }

  const NAME_FROM_CONTENT = new Set(['button', 'link', 'checkbox', 'radio', 'switch', 'heading', 'cell',
                                     'columnheader', 'rowheader', 'gridcell', 'menuitem', 'menuitemcheckbox',
                                     'menuitemradio', 'option', 'tab', 'treeitem', 'tooltip', 'row']);

  function isBlock(el) {
    const display = el.ownerDocument.defaultView.getComputedStyle(el).display;
    return !display.startsWith('inline') && display !== 'contents';
  }

  // The text an element contributes to a name computed from content: text, image alt
  // texts, labels of embedded elements; hidden parts left out.
  function contentName(el, seen) {
    let text = '';
    for (let child = el.firstChild; child; child = child.nextSibling) {
      if (child.nodeType === Node.TEXT_NODE) {
        text += child.nodeValue;
      } else if (child.nodeType === Node.ELEMENT_NODE && !SKIPPED.has(child.localName)) {
        if (isHiddenForAria(child) && child.localName !== 'img') continue;
        const part = embeddedName(child, seen);
        text += isBlock(child) ? ' ' + part + ' ' : part;
      }
    }
    return text;
  }

  function embeddedName(el, seen) {
    if (seen.has(el)) return '';
    seen.add(el);
    const label = el.getAttribute('aria-label');
    if (label && label.trim()) return label;
    if (el.localName === 'img' || el.localName === 'area') return el.getAttribute('alt') || el.getAttribute('title') || '';
    if (el.localName === 'input') {
      if (inputType(el) === 'image') return el.getAttribute('alt') || el.value || '';
      if (isInputButton(el)) return el.value || '';
      if (TEXT_INPUTS.has(inputType(el))) return el.value || '';
      return '';
    }
    if (el.localName === 'select') return el.selectedOptions.length ? el.selectedOptions[0].textContent : '';
    if (el.localName === 'textarea') return el.value;
    return contentName(el, seen);
  }

  const LABELABLE = new Set(['input', 'select', 'textarea', 'button', 'meter', 'output', 'progress']);

  // In the usual order: aria-labelledby, aria-label, labels, input button values, image alt
  // texts, content, title.
  function accessibleName(el) {
    const seen = new Set([el]);
    const ids = el.getAttribute('aria-labelledby');
    if (ids) {
      const parts = ids.split(/\s+/).map((id) => el.ownerDocument.getElementById(id)).filter(Boolean);
      const text = normalize(parts.map((p) => embeddedName(p, seen)).join(' '));
      if (text) return text;
    }
    const label = el.getAttribute('aria-label');
    if (label && label.trim()) return normalize(label);
    if (LABELABLE.has(el.localName) && el.labels && el.labels.length && !isInputButton(el)) {
      const text = normalize(Array.from(el.labels).map((l) => contentName(l, seen)).join(' '));
      if (text) return text;
    }
    if (el.localName === 'input') {
      const type = inputType(el);
      if (type === 'image') {
        const text = normalize(el.getAttribute('alt') || el.value || el.getAttribute('title') || '');
        if (text) return text;
      } else if (isInputButton(el)) {
        const text = normalize(el.value || (type === 'submit' ? 'Submit' : type === 'reset' ? 'Reset' : ''));
        if (text) return text;
      }
    }
    if (el.localName === 'img' || el.localName === 'area') {
      const text = normalize(el.getAttribute('alt') || '');
      if (text) return text;
    }
    if (NAME_FROM_CONTENT.has(roleOf(el))) {
      const text = normalize(contentName(el, seen));
      if (text) return text;
    }
    const title = el.getAttribute('title');
    if (title && title.trim()) return normalize(title);
    const placeholder = el.getAttribute('placeholder');
    return placeholder ? normalize(placeholder) : '';
  }

  // ---- the query engine ---------------------------------------------------------------

  function documentOrder(list) {
    const unique = Array.from(new Set(list));
    unique.sort((a, b) => (a === b ? 0 : a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
    return unique;
  }

  function descendants(scopes) {
    const out = [];
    for (const scope of scopes) {
      const root = scope.nodeType === Node.DOCUMENT_NODE ? scope.documentElement : scope;
      if (!root) continue;
      const walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_ELEMENT, {
        acceptNode: (n) => (SKIPPED.has(n.localName) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
      });
      // A document's own root element counts; an element scope's does not.
      let node = scope.nodeType === Node.DOCUMENT_NODE ? walker.currentNode : walker.nextNode();
      for (; node; node = walker.nextNode()) out.push(node);
    }
    return scopes.length > 1 ? documentOrder(out) : out;
  }

  function css(scopes, selector) {
    const out = [];
    for (const scope of scopes) out.push(...scope.querySelectorAll(selector));
    return scopes.length > 1 ? documentOrder(out) : out;
  }

  function xpath(scopes, expression) {
    const out = [];
    for (const scope of scopes) {
      const doc = scope.nodeType === Node.DOCUMENT_NODE ? scope : scope.ownerDocument;
      const result = doc.evaluate(expression, scope, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
      for (let i = 0; i < result.snapshotLength; i++) {
        const node = result.snapshotItem(i);
        if (node.nodeType === Node.ELEMENT_NODE) out.push(node);
      }
    }
    return documentOrder(out);
  }

  // The innermost elements whose text matches: a parent matching only through a child that
  // matches by itself is left out.
  function byText(scopes, step, cache) {
    if (step.pattern === undefined) {
      const needle = normalize(step.text).toLowerCase();
      // Lower-casing makes a final sigma depend on what follows it: a child may hold it where
      // its parent does not, which the pruned search below would miss.
      if (!/[σς]/.test(needle)) return byPlainText(scopes, needle, cache);
    }
    const matches = textMatcher(step);
    const matching = new Set();
    for (const el of descendants(scopes)) {
      if (matches(normalize(rawText(el, cache)))) matching.add(el);
    }
    return Array.from(matching).filter((el) => {
      for (let child = el.firstElementChild; child; child = child.nextElementSibling) {
        if (matching.has(child)) return false;
      }
      return true;
    });
  }

  // The same for a plain needle, at a cost that does not grow with the page's rows: an element's
  // text holds every child's, so the search goes down only into elements whose text holds the
  // needle, and tests each in the cheapest way that decides it. Without white space in the needle,
  // the raw text holds it exactly when the normalised text does; without letters that have case
  // (nor marks, which lower-casing can add), lower-casing the text changes nothing it could match.
  function byPlainText(scopes, needle, cache) {
    const spaced = /\s/.test(needle);
    const cased = /[\p{Cased}\p{M}]/u.test(needle);
    const holds = (el, plain) => {
      let text = plainText(el, cache, plain);
      if (spaced) text = normalize(text);
      if (cased) text = text.toLowerCase();
      return text.includes(needle);
    };
    const out = [];
    // Whether `el` holds the needle; it is kept, in document order, when no child of its own does.
    const visit = (el, parentPlain) => {
      const plain = isPlain(el, parentPlain);
      if (!holds(el, plain)) return false;
      const at = out.push(el) - 1;
      let childHolds = false;
      for (let child = el.firstElementChild; child; child = child.nextElementSibling) {
        if (!SKIPPED.has(child.localName) && visit(child, plain)) childHolds = true;
      }
      if (childHolds) out[at] = null;
      return true;
    };
    for (const scope of scopes) {
      if (scope.nodeType === Node.DOCUMENT_NODE) {
        // A document's own root element counts; an element scope's does not.
        const root = scope.documentElement;
        if (root && !SKIPPED.has(root.localName)) visit(root, false);
      } else {
        for (let child = scope.firstElementChild; child; child = child.nextElementSibling) {
          if (!SKIPPED.has(child.localName)) visit(child, false);
        }
      }
    }
    const found = out.filter(Boolean);
    return scopes.length > 1 ? documentOrder(found) : found;
  }

  // The elements of the scopes that `selector` matches, as descendants() would list them: none
  // inside script, style, head and the like.
  function candidates(scopes, selector) {
    const skipped = (el, scope) => {
      for (let e = el; e && e !== scope; e = e.parentElement) {
        if (SKIPPED.has(e.localName)) return true;
      }
      return false;
    };
    const out = [];
    for (const scope of scopes) {
      for (const el of scope.querySelectorAll(selector)) {
        if (!skipped(el, scope)) out.push(el);
      }
    }
    return scopes.length > 1 ? documentOrder(out) : out;
  }

  // The elements a role can be implicit on, for the roles the printer's pages are searched by: a
  // query over every element of a long list is what these save.
  const IMPLICIT_ROLE_ELEMENTS = {link: 'a[href], area[href]', button: 'button, input', checkbox: 'input'};

  function byRole(scopes, step) {
    const role = step.role.toLowerCase();
    const needle = normalize(step.name || '').toLowerCase();
    const implicit = IMPLICIT_ROLE_ELEMENTS[role];
    const elements = implicit ? candidates(scopes, implicit + ', [role]') : descendants(scopes);
    return elements.filter((el) => roleOf(el) === role && !isHiddenForAria(el) &&
                                   (!needle || accessibleName(el).toLowerCase().includes(needle)));
  }

  function byTitle(scopes, step) {
    const needle = normalize(step.text).toLowerCase();
    return candidates(scopes, '[title]').filter((el) => normalize(el.getAttribute('title')).toLowerCase().includes(needle));
  }

  // `root` is this frame's document unless told otherwise: checking our host runs the parent's
  // query on the parent's document.
  function queryAll(steps, root = document, cache = new Map()) {
    let list = [root];
    for (const step of steps) {
      switch (step.kind) {
        case 'css':
          list = css(list, step.selector);
          break;
        case 'xpath':
          list = xpath(list, step.expression);
          break;
        case 'role':
          list = byRole(list, step);
          break;
        case 'text':
          list = byText(list, step, cache);
          break;
        case 'title':
          list = byTitle(list, step);
          break;
        case 'has_text': {
          const matches = textMatcher(step);
          list = list.filter((el) => el.nodeType === Node.ELEMENT_NODE && matches(normalize(rawText(el, cache))));
          break;
        }
        case 'nth': {
          const i = step.index < 0 ? list.length + step.index : step.index;
          list = i >= 0 && i < list.length ? [list[i]] : [];
          break;
        }
        case 'or':
          list = documentOrder(list.concat(queryAll(step.steps, root, cache)));
          break;
        default:
          throw new Error('알 수 없는 검색 단계 ' + step.kind);
      }
    }
    return list.filter((n) => n.nodeType === Node.ELEMENT_NODE);
  }

  // ---- acting ---------------------------------------------------------------------------

  function clickRect(el) {
    for (const rect of el.getClientRects()) {
      if (rect.width > 0 && rect.height > 0) return rect;
    }
    return null;
  }

  function inViewport(el, rect) {
    const view = el.ownerDocument.defaultView;
    return rect.top >= 0 && rect.left >= 0 && rect.bottom <= view.innerHeight && rect.right <= view.innerWidth;
  }

  // The page's own words, as the protocol can carry them: no lone surrogate, and not so long
  // that a page's huge attribute travels with every look (the program cuts them shorter still).
  const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
  const pageWords = (s) => String(s).slice(0, 200).replace(LONE_SURROGATE, '\uFFFD');

  // An element as a selector names it: div#overlay.modal.
  function describe(el) {
    let text = el.localName;
    if (el.id) text += '#' + el.id;
    for (const name of el.classList || []) text += '.' + name;
    return pageWords(text);
  }

  // The centre of the element's first box, in the top-level viewport, after checking (unless
  // `hitCheck` is false) that the element, and each frame on the way up, is what a click there
  // would reach. Returns {x, y} or {covered: description}.
  function clickPoint(el, rect, hitCheck) {
    let x = rect.left + rect.width / 2;
    let y = rect.top + rect.height / 2;
    let target = el;
    let doc = el.ownerDocument;
    for (;;) {
      if (hitCheck) {
        const hit = doc.elementFromPoint(x, y);
        if (!hit || (hit !== target && !target.contains(hit))) return {covered: hit ? describe(hit) : ''};
      }
      let host = null;
      try {
        host = doc.defaultView.frameElement;
      } catch (e) {
        host = null;
      }
      if (!host) return {x, y};
      const box = host.getBoundingClientRect();
      const style = host.ownerDocument.defaultView.getComputedStyle(host);
      x += box.left + host.clientLeft + parseFloat(style.paddingLeft || '0');
      y += box.top + host.clientTop + parseFloat(style.paddingTop || '0');
      target = host;
      doc = host.ownerDocument;
    }
  }

  function sameRect(a, b) {
    return a && b && a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;
  }

  // Stable: the same box in two animation frames. Two looks within one frame prove nothing
  // (the page moves things only between frames), so a look before the next frame waits; a page
  // that produces no frames at all is taken as still after 100 ms. True, false when it moved, or
  // null when this look cannot tell yet (the first, or one in the same frame as the last).
  function isStable(rect, memory) {
    const box = {x: rect.x, y: rect.y, width: rect.width, height: rect.height};
    if (memory.box && !memory.framed && performance.now() - memory.boxAt < 100) return null;
    const stable = memory.box ? sameRect(memory.box, box) : null;
    memory.box = box;
    memory.boxAt = performance.now();
    memory.framed = false;
    requestAnimationFrame(() => { memory.framed = true; });
    return stable;
  }

  function selectAll(el) {
    el.focus();
    if (el.localName === 'input' || el.localName === 'textarea') {
      el.select();
    } else {
      const range = el.ownerDocument.createRange();
      range.selectNodeContents(el);
      const selection = el.ownerDocument.defaultView.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    }
  }

  // One look at whether the action can happen now. `memory` carries the last box seen,
  // for the stability check across animation frames.
  function actionStep(el, op, memory) {
    const action = op.action;
    if (action === 'check') {
      const checked = checkedState(el);
      if (checked === null) return {status: 'error', message: '체크박스나 라디오 버튼이 아닙니다'};
      if (checked) return {status: 'done', checked: true};
    }
    const forced = op.force;
    if (!forced && !isVisible(el)) return {reason: {why: 'hidden'}};
    let rect = clickRect(el);
    if (!rect) return {reason: {why: 'hidden'}};
    if (action !== 'fill' && !inViewport(el, rect)) {
      el.scrollIntoView({block: 'center', inline: 'center', behavior: 'instant'});
      rect = clickRect(el);
      if (!rect) return {reason: {why: 'hidden'}};
    }
    if (action === 'scroll') return {status: 'done'};
    if (!forced) {
      const stable = action === 'fill' || isStable(rect, memory);
      if (stable !== true) return {reason: stable === false ? {why: 'moving'} : undefined};
      if (action !== 'hover' && !isEnabled(el)) return {reason: {why: 'disabled'}};
    }
    if (action === 'fill') {
      const why = notEditable(el);
      if (why === 'readonly' && !forced) return {reason: {why: 'readonly'}};
      if (why && why !== 'readonly') return {status: 'error', message: '입력할 수 없는 요소입니다(' + why + ')'};
      selectAll(el);
      // Where the text would go, seen in the same look that focused the field.
      const where = el.ownerDocument.location;
      return {status: 'done', host: where ? where.host : '', hostname: where ? where.hostname : ''};
    }
    const point = clickPoint(el, rect, !forced);
    if (point.covered !== undefined) return {reason: {why: 'covered', by: point.covered}};
    navigationBegun = false;  // what follows is this action's doing
    return {status: 'done', x: point.x, y: point.y};
  }

  // ---- waiting --------------------------------------------------------------------------

  // The next animation frame, or 16 ms when frames are not being produced.
  function tick() {
    return new Promise((resolve) => {
      let done = false;
      const go = () => {
        if (!done) {
          done = true;
          resolve();
        }
      };
      requestAnimationFrame(go);
      setTimeout(go, 16);
    });
  }

  // Looks again and again until `look` gives an answer or the slice of time ends. A look that
  // gives none may leave in memory.reason why not: {why: 'hidden' | 'covered' (by: the covering
  // element, '' when nothing is there) | 'disabled' | 'readonly' | 'moving' | 'detached' (an
  // element matched at an earlier look of this slice, none does now) | 'missing' (none has)}.
  async function poll(slice, look) {
    const end = performance.now() + (slice || 0);
    const memory = {};
    for (;;) {
      const answer = look(memory);
      if (answer) return answer;
      if (performance.now() >= end) return {status: 'pending', reason: memory.reason};
      await tick();
    }
  }

  function single(steps) {
    const list = queryAll(steps);
    if (list.length > 1) return {strict: list.length};
    return {element: list[0] || null};
  }

  // No element matches at this look: why, as poll keeps it.
  function absent(memory) {
    memory.reason = {why: memory.element ? 'detached' : 'missing'};
    return null;
  }

  function waitState(op) {
    return poll(op.slice, (memory) => {
      const {strict, element} = single(op.steps);
      if (strict) return {status: 'strict', count: strict};
      const visible = element ? isVisible(element) : false;
      const ok = {attached: !!element, detached: !element, visible, hidden: !visible}[op.state];
      if (ok) return {status: 'done'};
      // Waiting for it to go or hide, the element being there and shown needs no saying.
      if (op.state !== 'attached' && op.state !== 'visible') return null;
      if (!element) return absent(memory);
      memory.element = element;
      memory.reason = {why: 'hidden'};
      return null;
    });
  }

  // Waits for exactly one element, then reads something from it.
  function withElement(op, read) {
    return poll(op.slice, (memory) => {
      const {strict, element} = single(op.steps);
      if (strict) return {status: 'strict', count: strict};
      return element ? read(element) : absent(memory);
    });
  }

  function action(op) {
    return poll(op.slice, (memory) => {
      const {strict, element} = single(op.steps);
      if (strict) return {status: 'strict', count: strict};
      if (!element) return absent(memory);
      if (memory.element !== element) memory.box = undefined;  // replaced: start over
      memory.element = element;
      const answer = actionStep(element, op, memory);
      if (answer.status) return answer;
      if (answer.reason) memory.reason = answer.reason;  // else the last look's stands
      return null;
    });
  }

  // Whether this frame began a navigation to another document since the last action looked.
  // The page's own `navigate` event says so at once, whatever order the browser's events take.
  let navigationBegun = false;
  if (globalThis.navigation && typeof navigation.addEventListener === 'function') {
    navigation.addEventListener('navigate', (event) => {
      if (!event.destination || !event.destination.sameDocument) navigationBegun = true;
    });
  }

  async function settle() {
    // Lets tasks the input queued (a form submission is one) run before we answer.
    await new Promise((resolve) => setTimeout(resolve, 0));
    await new Promise((resolve) => setTimeout(resolve, 0));
    const navigating = navigationBegun;
    navigationBegun = false;
    return {status: 'done', navigating};
  }

  // Where a key goes: the element of the deepest frame whose document holds the focus, walking
  // down from this document; null when the focus is in this document itself. A frame of another
  // process ends the walk: its document is not ours to read.
  function focusedFrameElement() {
    let host = null;
    for (let doc = document; ;) {
      const el = doc.activeElement;
      if (!el || (el.localName !== 'iframe' && el.localName !== 'frame')) return host;
      let inner = null;
      try {
        inner = el.contentDocument;
      } catch (e) {
      }
      if (!inner) return host;
      host = el;
      doc = inner;
    }
  }

  // Whether this frame is still the one its frame locators lead to: at each hop up, the host
  // query finds exactly one element in the parent document, and it is this frame's element; the
  // last hop ends at the top. `hosts` lists the host queries from this frame's own upwards.
  function hostedBy(hosts) {
    let win = window;
    for (const steps of hosts) {
      let owner = null;
      try {
        owner = win.frameElement;
      } catch (e) {
        return false;
      }
      if (!owner) return false;
      const found = queryAll(steps, owner.ownerDocument);
      if (found.length !== 1 || found[0] !== owner) return false;
      win = owner.ownerDocument.defaultView;
    }
    return win.parent === win;
  }

  async function run(op) {
    let answer;
    try {
      if (op.hosts && !hostedBy(op.hosts)) return JSON.stringify({status: 'rehost'});
      switch (op.kind) {
        case 'count':
          answer = {status: 'done', count: queryAll(op.steps).length};
          break;
        case 'visible': {
          const first = queryAll(op.steps)[0];
          answer = {status: 'done', visible: !!first && isVisible(first)};
          break;
        }
        case 'wait':
          answer = await waitState(op);
          break;
        case 'handle': {
          const result = await (op.wait === false ? Promise.resolve(single(op.steps)) : withElement(op, (el) => ({element: el})));
          if (result.element) return result.element;
          answer = result.strict ? {status: 'strict', count: result.strict} : result.status ? result : {status: 'pending'};
          break;
        }
        case 'value':
          answer = await withElement(op, (el) => {
            if (!['input', 'textarea', 'select'].includes(el.localName)) {
              return {status: 'error', message: '<input>, <textarea>, <select> 요소가 아닙니다'};
            }
            return {status: 'done', value: el.value};
          });
          break;
        case 'enabled':
          answer = await withElement(op, (el) => ({status: 'done', enabled: isEnabled(el)}));
          break;
        case 'checked':
          answer = await withElement(op, (el) => ({status: 'done', checked: !!checkedState(el)}));
          break;
        case 'action':
          answer = await action(op);
          break;
        case 'settle':
          answer = await settle();
          break;
        case 'focus': {
          const host = focusedFrameElement();
          if (host) return host;
          answer = {status: 'done'};
          break;
        }
        default:
          answer = {status: 'error', message: '알 수 없는 동작 ' + op.kind};
      }
    } catch (e) {
      answer = {status: 'error', message: String(e && e.message ? e.message : e)};
    }
    return JSON.stringify(answer);
  }

  Object.defineProperty(globalThis, '__scan_addressbook', {value: {run}, enumerable: false});
})();

// The library's page: the folder tree, the file list and the search bar of the window, on the
// server's JSON API. Every text the page shows comes from the server and is set as text
// (textContent), never as markup: names and descriptions are whatever a catalog holds.
'use strict';

(() => {
  const ROW_HEIGHT = 20;
  const PAGE_ROWS = 200;
  const TEXT_PAGE_ROWS = 20;

  const $ = (id) => document.getElementById(id);
  const searchForm = $('search-form');
  const searchBox = $('search-box');
  const historyList = $('search-history');
  const nextButton = $('next-button');
  const combineButton = $('combine-button');
  const searchButton = $('search-button');
  const complexesBox = $('complexes-box');
  const textBox = $('text-box');
  const treeEl = $('tree');
  const listEl = $('list');
  const listBody = $('list-body');
  const listRows = $('list-rows');
  const listTitle = $('list-title');
  const snippetTitle = $('snippet-title');
  const docText = $('doc-text');
  const docTextLine = $('doc-text-line');
  const docTextBody = $('doc-text-body');
  const messageEl = $('message');
  const messageText = $('message-text');
  const messageOk = $('message-ok');
  const defaultTitle = listTitle.textContent;

  // --- talking to the server ------------------------------------------------------------

  class ApiError extends Error {
    constructor(status, message) {
      super(message);
      this.status = status;
    }
  }

  async function api(path) {
    const response = await fetch('/api/' + path, {headers: {Accept: 'application/json'}});
    let body = null;
    try {
      body = await response.json();
    } catch (e) {
      body = null;
    }
    if (!response.ok)
      throw new ApiError(response.status, body && body.message ? body.message : '');
    return body;
  }

  // An address path's parent folder: "a/b/x.doc" gives "a/b/", "a/b/" gives "a/".
  function parentOf(path) {
    const trimmed = path.endsWith('/') ? path.slice(0, -1) : path;
    const slash = trimmed.lastIndexOf('/');
    return slash < 0 ? '' : trimmed.slice(0, slash + 1);
  }

  // Runs of text in turn plain and matched, the plain ones as text and the matched ones as
  // `tag` elements; gives those elements.
  function appendRuns(parent, runs, tag) {
    const matched = [];
    for (const [part, isMatched] of runs) {
      if (isMatched) {
        const el = document.createElement(tag);
        el.textContent = part;
        matched.push(el);
        parent.append(el);
      } else {
        parent.append(document.createTextNode(part));
      }
    }
    return matched;
  }

  // --- messages ---------------------------------------------------------------------------

  let messageReturn = null;

  function showMessage(text, returnTo) {
    messageText.textContent = text || '';
    messageReturn = returnTo || searchBox;
    messageEl.hidden = false;
    messageOk.focus();
  }

  function closeMessage() {
    messageEl.hidden = true;
    if (messageReturn)
      messageReturn.focus();
  }

  messageOk.addEventListener('click', closeMessage);
  messageEl.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' || e.key === 'Enter') {
      e.preventDefault();
      closeMessage();
    }
    e.stopPropagation();
  });

  function report(error) {
    if (error instanceof ApiError && error.message)
      showMessage(error.message);
    else if (!(error instanceof ApiError))
      console.error(error);
  }

  // --- the tree ---------------------------------------------------------------------------

  // A tree item: a folder (by its address path) or a complex (by its number).
  class TreeNode {
    constructor(parent, info) {
      this.parent = parent;
      this.info = info;
      this.children = null;  // made when first opened
      this.expanded = false;
      this.li = document.createElement('li');
      this.li.setAttribute('role', 'treeitem');
      this.row = document.createElement('div');
      this.row.className = 'node-row';
      this.toggle = document.createElement('span');
      this.toggle.className = 'toggle';
      const image = document.createElement('span');
      image.className = 'img img-' + info.image;
      const text = document.createElement('span');
      text.className = 'node-text';
      text.textContent = info.name;
      this.row.append(this.toggle, image, text);
      this.li.append(this.row);
      this.group = null;
      this.row.addEventListener('click', (e) => {
        if (e.target === this.toggle)
          this.setExpanded(!this.expanded);
        else
          tree.select(this, true);
        treeEl.focus();
      });
      this.row.addEventListener('dblclick', (e) => {
        if (e.target !== this.toggle) {
          this.setExpanded(!this.expanded);
          tree.select(this, true);
        }
      });
      this.updateToggle();
    }

    hasChildren() {
      return this.info.hasChildren || (this.children && this.children.length > 0);
    }

    updateToggle() {
      const has = this.hasChildren();
      this.toggle.className = 'toggle' + (has ? (this.expanded ? ' open' : ' closed') : '');
      if (has)
        this.li.setAttribute('aria-expanded', String(this.expanded));
      else
        this.li.removeAttribute('aria-expanded');
    }

    // The subfolders, fetched when the folder is first opened.
    async loadChildren() {
      if (this.children)
        return;
      const folder = await folders.get(this.info.path);
      if (this.children)
        return;
      this.setChildren(folder.folders);
    }

    setChildren(infos) {
      this.children = infos.map((info) => new TreeNode(this, info));
      this.group = document.createElement('ul');
      this.group.setAttribute('role', 'group');
      this.group.hidden = !this.expanded;
      this.group.append(...this.children.map((child) => child.li));
      this.li.append(this.group);
      this.updateToggle();
    }

    async setExpanded(expanded) {
      if (expanded && !this.hasChildren())
        return;
      if (expanded && !this.children && this.info.path !== undefined)
        await this.loadChildren().catch(report);
      this.expanded = expanded && !!this.children;
      if (this.group)
        this.group.hidden = !this.expanded;
      this.updateToggle();
    }

    isVisible() {
      for (let node = this.parent; node; node = node.parent)
        if (!node.expanded)
          return false;
      return true;
    }
  }

  // The folders' answers, asked for once each while the page lives.
  const folders = {
    cache: new Map(),
    get(path) {
      if (!this.cache.has(path)) {
        const promise = api('folder/' + path);
        promise.catch(() => this.cache.delete(path));
        this.cache.set(path, promise);
      }
      return this.cache.get(path);
    },
  };

  const tree = {
    roots: [],
    selected: null,
    mode: 'folders',

    clear() {
      this.roots = [];
      this.selected = null;
      treeEl.textContent = '';
    },

    setRoots(nodes) {
      this.clear();
      this.roots = nodes;
      const ul = document.createElement('ul');
      ul.append(...nodes.map((n) => n.li));
      treeEl.append(ul);
    },

    // Makes `node` the current item; `show` lists what it holds.
    select(node, show) {
      if (this.selected)
        this.selected.row.classList.remove('selected');
      this.selected = node;
      if (!node)
        return;
      node.row.classList.add('selected');
      for (let p = node.parent; p; p = p.parent)
        if (!p.expanded)
          p.setExpanded(true);
      node.row.scrollIntoView({block: 'nearest'});
      if (show)
        showNode(node, true);
    },

    visibleNodes() {
      const out = [];
      const walk = (nodes) => {
        for (const node of nodes) {
          out.push(node);
          if (node.expanded && node.children)
            walk(node.children);
        }
      };
      walk(this.roots);
      return out;
    },

    // The folder node of an address path, opening the folders on the way.
    async reveal(path) {
      let node = this.roots[0];
      if (!node)
        return null;
      let at = '';
      const names = path.split('/').filter((_, i, all) => i < all.length - 1);
      for (const name of names) {
        await node.loadChildren();
        await node.setExpanded(true);
        at += name + '/';
        const child = node.children.find((c) => c.info.path === at);
        if (!child)
          return null;
        node = child;
      }
      return node;
    },
  };

  async function showFolders() {
    tree.mode = 'folders';
    const root = new TreeNode(null, info.root);
    tree.setRoots([root]);
    await root.setExpanded(true);
    tree.select(root, false);
  }

  async function showComplexes() {
    tree.mode = 'complexes';
    const answer = await api('complexes');
    const nodes = answer.items.map((item) => {
      const node = new TreeNode(null, {
        name: item.text, image: item.image, number: item.number,
        hasChildren: !!(item.children && item.children.length),
      });
      if (item.children)
        node.setChildren(item.children.map((c) => ({
          name: c.text, image: c.image, number: c.number, hasChildren: false,
        })));
      return node;
    });
    tree.setRoots(nodes);
    // As in the window, complex 1 is selected at once and the list waits for a choice.
    const all = [];
    for (const node of nodes) {
      all.push(node);
      if (node.children)
        all.push(...node.children);
    }
    let first = null;
    for (const node of all)
      if (node.info.number === 1)
        first = node;
    tree.select(first, false);
    list.show({title: defaultTitle, rows: [], kind: 'complex'});
  }

  // Lists what a tree item holds: a folder's files or a complex's.
  async function showNode(node, remember) {
    if (tree.mode === 'folders') {
      const folder = await folders.get(node.info.path).catch(report);
      if (!folder || tree.selected !== node)
        return;
      list.show({title: folder.title, rows: folder.files, kind: 'folder'});
      if (remember)
        go(node.info.path ? '/folder/' + node.info.path : '/');
    } else {
      const answer = await api('complex/' + node.info.number).catch(report);
      if (!answer || tree.selected !== node)
        return;
      list.show({title: answer.title, rows: answer.files, kind: 'complex'});
      if (remember)
        go('/complex/' + node.info.number);
    }
  }

  treeEl.addEventListener('keydown', (e) => {
    const nodes = tree.visibleNodes();
    const at = nodes.indexOf(tree.selected);
    const move = (i) => {
      if (i >= 0 && i < nodes.length)
        tree.select(nodes[i], true);
    };
    const node = tree.selected;
    switch (e.key) {
      case 'ArrowDown': move(at + 1); break;
      case 'ArrowUp': move(at - 1); break;
      case 'Home': move(0); break;
      case 'End': move(nodes.length - 1); break;
      case 'ArrowRight':
        if (node && node.hasChildren()) {
          if (!node.expanded)
            node.setExpanded(true);
          else if (node.children && node.children.length)
            tree.select(node.children[0], true);
        }
        break;
      case 'ArrowLeft':
        if (node && node.expanded)
          node.setExpanded(false);
        else if (node && node.parent)
          tree.select(node.parent, true);
        break;
      case 'Enter':
        // As the window's View command in the tree: open or close the folder.
        if (node)
          node.setExpanded(!node.expanded);
        break;
      default:
        return;
    }
    e.preventDefault();
  });

  // --- the list ---------------------------------------------------------------------------

  const list = {
    rows: [],  // rows that are not fetched yet are null
    kind: 'folder',
    selected: -1,
    search: null,  // {query, text, found, pages: Set}
    drawn: new Map(),

    show(content) {
      this.kind = content.kind;
      this.search = content.search || null;
      this.rows = content.rows.slice();
      if (this.search)
        this.rows.length = this.search.found;
      this.selected = -1;
      textPane.show(null);
      listTitle.textContent = content.title;
      const snippets = this.kind === 'text';
      listEl.classList.toggle('with-snippets', snippets);
      snippetTitle.hidden = !snippets;
      this.measure();
      listBody.scrollTop = 0;
      this.redraw(true);
    },

    // The name column is as wide as the widest name it shows, within reason.
    measure() {
      const canvas = this.canvas || (this.canvas = document.createElement('canvas'));
      const context = canvas.getContext('2d');
      context.font = getComputedStyle(listEl).font;
      let widest = context.measureText(listTitle.textContent).width * 0.5;
      const step = Math.max(1, Math.floor(this.rows.length / 3000));
      for (let i = 0; i < this.rows.length; i += step) {
        const row = this.rows[i];
        if (row)
          widest = Math.max(widest, context.measureText(row.name).width);
      }
      const most = Math.max(160, listEl.clientWidth * (this.kind === 'text' ? 0.35 : 0.6));
      listEl.style.setProperty('--name-width', Math.ceil(Math.min(widest + 40, most)) + 'px');
    },

    // Draws the rows in view and a few around them; the others exist only as data.
    redraw(all) {
      if (all) {
        listRows.textContent = '';
        this.drawn.clear();
      }
      listRows.style.height = this.rows.length * ROW_HEIGHT + 'px';
      const first = Math.max(0, Math.floor(listBody.scrollTop / ROW_HEIGHT) - 10);
      const last = Math.min(this.rows.length,
        Math.ceil((listBody.scrollTop + listBody.clientHeight) / ROW_HEIGHT) + 10);
      for (const [i, el] of this.drawn) {
        if (i < first || i >= last) {
          el.remove();
          this.drawn.delete(i);
        }
      }
      let missing = -1;
      for (let i = first; i < last; ++i) {
        if (this.drawn.has(i))
          continue;
        const row = this.rows[i];
        if (!row && missing < 0)
          missing = i;
        const el = this.makeRow(i, row);
        this.drawn.set(i, el);
        listRows.append(el);
      }
      if (missing >= 0)
        this.fetchPage(missing);
    },

    makeRow(i, row) {
      const el = document.createElement('div');
      el.className = 'row' + (i === this.selected ? ' selected' : '') + (row ? '' : ' pending');
      el.style.top = i * ROW_HEIGHT + 'px';
      el.setAttribute('role', 'row');
      el.dataset.index = String(i);
      const name = document.createElement('span');
      name.className = 'cell col-name';
      const image = document.createElement('span');
      image.className = 'img img-' + (row ? row.image : 0);
      const text = document.createElement('span');
      text.className = 'name';
      text.textContent = row ? row.name : '…';
      name.append(image, text);
      const description = document.createElement('span');
      description.className = 'cell col-desc';
      description.textContent = row ? row.description : '';
      el.append(name, description);
      if (this.kind === 'text') {
        const snippet = document.createElement('span');
        snippet.className = 'cell col-snippet';
        appendRuns(snippet, (row && row.snippet) || [], 'b');
        el.append(snippet);
      }
      return el;
    },

    // A page of search results that scrolled into view before it was fetched.
    async fetchPage(index) {
      const search = this.search;
      if (!search)
        return;
      const size = search.text ? TEXT_PAGE_ROWS : PAGE_ROWS;
      const from = Math.floor(index / size) * size;
      if (search.pages.has(from))
        return;
      search.pages.add(from);
      const answer = await api(searchAddress(search.query, search.text, from)).catch(report);
      if (!answer || this.search !== search)
        return;
      answer.files.forEach((row, k) => { this.rows[from + k] = row; });
      for (const [i, el] of this.drawn) {
        if (i >= from && i < from + answer.files.length) {
          el.remove();
          this.drawn.delete(i);
        }
      }
      this.redraw(false);
    },

    select(i, focus) {
      if (i < 0 || i >= this.rows.length)
        return;
      const old = this.drawn.get(this.selected);
      if (old)
        old.classList.remove('selected');
      this.selected = i;
      const top = i * ROW_HEIGHT;
      if (top < listBody.scrollTop)
        listBody.scrollTop = top;
      else if (top + ROW_HEIGHT > listBody.scrollTop + listBody.clientHeight)
        listBody.scrollTop = top + ROW_HEIGHT - listBody.clientHeight;
      this.redraw(false);
      const el = this.drawn.get(i);
      if (el)
        el.classList.add('selected');
      if (focus)
        listEl.focus();
      textPane.show(this.selectedRow());
    },

    selectedRow() {
      return this.selected >= 0 ? this.rows[this.selected] : null;
    },

    open() {
      const row = this.selectedRow();
      if (row)
        window.open('/doc/' + row.path, '_blank', 'noopener');
    },

    pageRows() {
      return Math.max(1, Math.floor(listBody.clientHeight / ROW_HEIGHT) - 1);
    },
  };

  listBody.addEventListener('scroll', () => list.redraw(false));
  window.addEventListener('resize', () => list.redraw(false));
  listRows.addEventListener('click', (e) => {
    const el = e.target.closest('.row');
    if (el)
      list.select(Number(el.dataset.index), true);
  });
  listBody.addEventListener('dblclick', (e) => {
    const el = e.target.closest('.row');
    if (el) {
      list.select(Number(el.dataset.index), false);
      list.open();
    }
  });
  listEl.addEventListener('keydown', (e) => {
    const at = list.selected;
    switch (e.key) {
      case 'ArrowDown': list.select(at + 1, false); break;
      case 'ArrowUp': list.select(Math.max(0, at - 1), false); break;
      case 'PageDown': list.select(Math.min(list.rows.length - 1, at + list.pageRows()), false); break;
      case 'PageUp': list.select(Math.max(0, at - list.pageRows()), false); break;
      case 'Home': list.select(0, false); break;
      case 'End': list.select(list.rows.length - 1, false); break;
      case 'Enter': list.open(); break;
      default:
        // A letter jumps to the next row whose name starts with it.
        if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey && e.key !== ' ') {
          const key = e.key.toLocaleLowerCase();
          for (let k = 1; k <= list.rows.length; ++k) {
            const i = (at + k) % list.rows.length;
            const row = list.rows[i];
            if (row && row.name.toLocaleLowerCase().startsWith(key)) {
              list.select(i, false);
              break;
            }
          }
          break;
        }
        return;
    }
    e.preventDefault();
  });

  // --- the selected document's text -------------------------------------------------------
  // Asked for in one request, its text and the last search's marks as runs set as text; a
  // request the selection has moved on from is given up.

  const textPane = {
    search: null,  // {query, text}: the last search, whose words are marked
    marks: [],
    current: 0,
    request: null,

    toggle() {
      docText.hidden = !docText.hidden;
      this.show(docText.hidden ? null : list.selectedRow());
    },

    async show(row) {
      if (this.request)
        this.request.abort();
      this.request = null;
      docTextBody.textContent = '';
      docTextLine.textContent = '';
      this.marks = [];
      this.current = 0;
      if (!row || docText.hidden)
        return;
      let address = '/api/text/' + row.path;
      if (this.search) {
        address += '?q=' + encodeURIComponent(this.search.query);
        if (this.search.text)
          address += '&text=1';
      }
      const request = this.request = new AbortController();
      let answer = null;
      try {
        const response = await fetch(address, {signal: request.signal,
                                               headers: {Accept: 'application/json'}});
        answer = await response.json();
        if (!response.ok)
          throw new ApiError(response.status, answer && answer.message ? answer.message : '');
      } catch (e) {
        if (e.name !== 'AbortError' && this.request === request)
          docTextLine.textContent = e.message || '';
        return;
      }
      if (this.request !== request)
        return;
      this.request = null;
      const parts = document.createDocumentFragment();
      this.marks = appendRuns(parts, answer.pieces, 'mark');
      docTextBody.append(parts);
      this.line = answer.line;
      this.go(0);
    },

    // Goes to the mark `i`; past either end the pane stays where it is.
    go(i) {
      if (i >= 0 && i < this.marks.length) {
        if (this.marks[this.current])
          this.marks[this.current].classList.remove('current');
        this.current = i;
        this.marks[i].classList.add('current');
        this.marks[i].scrollIntoView({block: 'center'});
      }
      const place = this.marks.length ? docTextLine.dataset.place
        .replace('%1', String(this.current + 1)).replace('%2', String(this.marks.length)) : '';
      docTextLine.textContent = [place, this.line].filter((t) => t).join('   ');
    },
  };

  // --- searching --------------------------------------------------------------------------

  let textEdited = false;
  const searchHistory = [];  // newest first: {text, key}

  function searchAddress(query, text, from) {
    let address = 'search?q=' + encodeURIComponent(query);
    if (text)
      address += '&text=1';
    if (from)
      address += '&from=' + from;
    return address;
  }

  // The server says which texts count as one; the list shows each once, the newest on top.
  function remember(text, key) {
    if (searchHistory.some((h) => h.key === key))
      return;
    searchHistory.unshift({text, key});
    const option = document.createElement('option');
    option.value = text;
    historyList.prepend(option);
  }

  async function runSearch(query, text, push) {
    const answer = await api(searchAddress(query, text, 0)).catch(report);
    if (!answer)
      return;
    remember(answer.query, answer.key);
    textPane.search = {query, text};
    const pages = new Set([0]);
    list.show({
      title: answer.title, rows: answer.files, kind: text ? 'text' : 'search',
      search: {query, text, found: answer.found, pages},
    });
    if (push)
      go('/?q=' + encodeURIComponent(query) + (text ? '&text=1' : ''));
    if (answer.found === 0)
      showMessage(answer.message);
    else
      searchBox.focus();
  }

  function search() {
    if (tree.mode !== 'folders')
      return;
    runSearch(searchBox.value, textBox.checked, true);
  }

  // The position the next match is looked for after: the selected row's file, else the tree's
  // current folder; none right after the search text was edited, so the scan starts over.
  function position() {
    const row = list.selectedRow();
    if (row)
      return row.path;
    if (tree.selected && tree.selected.info.path !== undefined)
      return tree.selected.info.path;
    return '';
  }

  async function findNext() {
    if (tree.mode !== 'folders')
      return;
    const query = searchBox.value;
    let address = 'next?q=' + encodeURIComponent(query);
    if (textBox.checked)
      address += '&text=1';
    if (!textEdited)
      address += '&after=' + encodeURIComponent(position());
    const answer = await api(address).catch(report);
    if (!answer)
      return;
    textEdited = false;
    textPane.search = {query, text: textBox.checked};
    if (!answer.found) {
      showMessage(answer.message);
      return;
    }
    await showFound(answer.folder, answer.file);
  }

  // Selects a folder in the tree and, when given, one of its files in the list.
  async function showFound(folderPath, filePath) {
    const node = await tree.reveal(folderPath).catch(report);
    if (!node)
      return;
    tree.select(node, false);
    const folder = await folders.get(folderPath).catch(report);
    if (!folder)
      return;
    list.show({title: folder.title, rows: folder.files, kind: 'folder'});
    go(filePath ? '/file/' + filePath : (folderPath ? '/folder/' + folderPath : '/'));
    if (filePath) {
      const i = list.rows.findIndex((r) => r.path === filePath);
      if (i >= 0)
        list.select(i, true);
    } else {
      treeEl.focus();
    }
  }

  // Shows the folder of the selected result in the tree, the list staying as it is.
  async function combine() {
    if (tree.mode !== 'folders')
      return;
    const row = list.selectedRow();
    if (!row)
      return;
    const node = await tree.reveal(parentOf(row.path)).catch(report);
    if (node) {
      tree.select(node, false);
      await node.setExpanded(true);
    }
  }

  searchForm.addEventListener('submit', (e) => {
    e.preventDefault();
    search();
  });
  searchBox.addEventListener('input', () => { textEdited = true; });
  nextButton.addEventListener('click', findNext);
  combineButton.addEventListener('click', combine);
  // The search bar's commands are for the folders; the complexes have none.
  function setSearchCommandsOff(off) {
    for (const el of [searchButton, nextButton, combineButton])
      el.disabled = off;
  }

  complexesBox.addEventListener('change', () => {
    const on = complexesBox.checked;
    setSearchCommandsOff(on);
    (on ? showComplexes() : showFolders().then(() => showNode(tree.selected, false)))
      .catch(report);
    // The address follows once a complex is chosen; back to folders, it is the root's.
    if (!on)
      go('/');
  });

  // Keys of the whole window, as the window's shortcuts.
  document.addEventListener('keydown', (e) => {
    if (!messageEl.hidden)
      return;
    const inSearch = document.activeElement === searchBox;
    if ((e.key === 'f' && e.ctrlKey) || (e.key === 'F7' && !e.shiftKey)) {
      e.preventDefault();
      if (inSearch)
        search();
      else
        searchBox.focus();
    } else if (e.key === 'F7' && e.shiftKey) {
      e.preventDefault();
      findNext();
    } else if (e.key === 'F3') {
      e.preventDefault();
      textPane.toggle();
    } else if (e.key === 'F4') {
      e.preventDefault();
      textPane.go(textPane.current + (e.shiftKey ? -1 : 1));
    } else if (e.key === 'F6') {
      e.preventDefault();
      // Two panes: the next one and the one before are the same.
      (listEl.contains(document.activeElement) ? treeEl : listEl).focus();
    }
  });

  // --- addresses --------------------------------------------------------------------------

  function go(address) {
    if (location.pathname + location.search !== address)
      window.history.pushState(null, '', address);
  }

  // Shows what the address names: a folder, a file in its folder, a complex, a search.
  async function apply() {
    const path = location.pathname;
    const params = new URLSearchParams(location.search);
    if (path.startsWith('/complex/')) {
      if (!complexesBox.checked) {
        complexesBox.checked = true;
        setSearchCommandsOff(true);
        await showComplexes();
      }
      const number = Number(decodeURIComponent(path.slice('/complex/'.length)));
      const node = tree.visibleNodes().concat(...tree.roots.map((r) => r.children || []))
        .find((n) => n.info.number === number);
      if (node)
        tree.select(node, true);
      return;
    }
    if (complexesBox.checked || !tree.roots.length) {
      complexesBox.checked = false;
      setSearchCommandsOff(false);
      await showFolders();
    }
    if (path === '/' && params.has('q')) {
      searchBox.value = params.get('q');
      textBox.checked = params.get('text') === '1' && !textBox.disabled;
      await runSearch(searchBox.value, textBox.checked, false);
    } else if (path.startsWith('/file/')) {
      const file = path.slice('/file/'.length);
      await showFound(parentOf(file), file);
    } else if (path.startsWith('/folder/')) {
      await showFound(path.slice('/folder/'.length), null);
    } else {
      tree.select(tree.roots[0], true);
    }
  }

  let info = null;

  async function start() {
    info = await api('info');
    document.title = info.caption;
    textBox.disabled = !info.index;
    await apply();
  }

  window.addEventListener('popstate', () => { apply().catch(report); });
  start().catch(report);
})();

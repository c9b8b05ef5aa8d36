// The page around the game (joined to the front of the game's script by emscripten's
// --pre-js): the command line from the address, the save folder in IndexedDB, touch without
// scrolling or zooming, sound and full screen on the first tap, the message of a failed run,
// and the service worker that keeps the game playable offline.
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const message = document.getElementById('message');
  Module.canvas = canvas;
  // The WebGL context is made now, while the game's code downloads and compiles, not when the
  // game opens its window: the first one a browser makes can take a few hundred milliseconds.
  // The game's own request (SDL's) then gets this context back, so its attributes are the
  // ones the window asks for (engine/platform/sdl/sdl_window.cpp: no alpha or multisampling,
  // depth and stencil).
  canvas.getContext('webgl2', { alpha: false, depth: true, stencil: true, antialias: false });

  // ?args=--level%203 gives the game that command line (words apart by spaces).
  const args = new URLSearchParams(location.search).get('args');
  Module.arguments = args ? args.trim().split(/\s+/).filter((word) => word.length > 0) : [];

  const faults = [];
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => {
    console.error(text);
    if (text.startsWith('looptrap: ')) {
      faults.push(text.slice('looptrap: '.length));
    }
  };

  function showMessage(title, lines) {
    message.textContent = '';
    const heading = document.createElement('strong');
    heading.textContent = title;
    message.appendChild(heading);
    message.appendChild(document.createTextNode(lines.join('\n')));
    message.hidden = false;
  }

  // The save folder lives in IndexedDB: read before the game starts, written after each save.
  // Without IndexedDB (a private window may refuse it) the game still plays, from level 1,
  // and keeps its progress in memory only.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (error) {
      console.warn('looptrap: no IndexedDB for the save (' + error + '); progress is not kept');
      return;
    }
    addRunDependency('looptrap-save');
    FS.syncfs(true, (error) => {
      if (error) {
        console.warn('looptrap: the saved progress cannot be read (' + error + '); starting afresh');
      }
      removeRunDependency('looptrap-save');
    });
  });
  let syncing = false;
  let syncAgain = false;
  Module.looptrapSyncSave = () => {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    window.looptrapSaving = true;
    const frame = window.looptrapFrames || 0;
    FS.syncfs(false, (error) => {
      syncing = false;
      window.looptrapSaving = syncAgain;
      window.looptrapLastSavedFrame = frame;
      if (error) {
        console.warn('looptrap: the progress cannot be stored (' + error + ')');
      }
      if (syncAgain) {
        syncAgain = false;
        Module.looptrapSyncSave();
      }
    });
  };

  Module.looptrapFrameShown = (frame) => {
    window.looptrapFrames = frame;
    if (frame === 1) {
      window.looptrapFirstFrameMs = performance.now();
      // After the first frame, so that caching the files does not slow the start.
      if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
        navigator.serviceWorker.register('service_worker.js').catch((error) => {
          console.warn('looptrap: no offline copy (' + error + ')');
        });
      }
    }
  };
  Module.looptrapEnded = (status) => {
    window.looptrapExitStatus = status;
    if (status !== 0) {
      showMessage(status === 2 ? 'The game cannot start' : 'The game stopped',
                  faults.length > 0 ? faults : ['exit status ' + status]);
    }
  };
  Module.onAbort = (what) => showMessage('The game stopped', [String(what)]);

  // The canvas is the game's: no scrolling, pinch zoom, long-press menu or text selection.
  const stop = (event) => event.preventDefault();
  canvas.addEventListener('touchstart', stop, { passive: false });
  canvas.addEventListener('touchmove', stop, { passive: false });
  canvas.addEventListener('contextmenu', stop);
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);

  // Browsers start sound suspended until a tap; a phone's tap also asks for the full screen.
  function firstTouches(event) {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state !== 'running') {
      audio.resume().catch(() => {});
    }
    if (event.pointerType === 'touch' && !document.fullscreenElement &&
        document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }
  document.addEventListener('pointerup', firstTouches);
  document.addEventListener('touchend', firstTouches);
  document.addEventListener('keydown', firstTouches);
})();

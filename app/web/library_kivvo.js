// The browser's side of the game's platform layers (linked with --js-library).
mergeInto(LibraryManager.library, {
  // Copies the data folder to IndexedDB; answers kivvo_web_storage_synced(ok).
  // (SDL's audio calls the two helpers of its dependencies from inline JavaScript.)
  kivvo_js_sync_data__deps: ['$autoResumeAudioContext', '$dynCall'],
  kivvo_js_sync_data: function() {
    FS.syncfs(false, function(err) {
      if (err) console.log('IndexedDB copy to be made again: ' + err);
      Module['_kivvo_web_storage_synced'](err ? 0 : 1);
    });
  },

  kivvo_js_open_link: function(url) {
    // noopener: the new tab gets no handle on the game's page.
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  },

  kivvo_js_download__deps: ['$kivvoOfferDownload'],
  kivvo_js_download: function(data, size, name, mime) {
    var bytes = HEAPU8.slice(data, data + size);
    return kivvoOfferDownload(new Blob([bytes], {type: UTF8ToString(mime)}), UTF8ToString(name)) ? 1 : 0;
  },

  $kivvoOfferDownload: function(blob, name) {
    try {
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
      return true;
    } catch (e) {
      console.warn('Download refused: ' + e);
      return false;
    }
  },

  kivvo_js_share__deps: ['$kivvoOfferDownload'],
  kivvo_js_share: function(request, filesJson, subject, text) {
    var answer = function(kind) { Module['_kivvo_web_share_done'](request, kind); };
    var title = UTF8ToString(subject), body = UTF8ToString(text);
    var files = [];
    try {
      JSON.parse(UTF8ToString(filesJson)).forEach(function(path) {
        var bytes = FS.readFile(path);
        var name = path.split('/').pop();
        var type = /\.png$/i.test(name) ? 'image/png' : 'application/octet-stream';
        files.push(new File([bytes], name, {type: type}));
      });
    } catch (e) {
      console.warn('Share: a file cannot be read: ' + e);
      setTimeout(function() { answer(3); }, 0);
      return;
    }
    var data = {title: title, text: body};
    if (files.length) data.files = files;
    if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
      navigator.share(data).then(function() { answer(1); }, function(e) {
        answer(e && e.name === 'AbortError' ? 2 : 3);
      });
      return;
    }
    // No share sheet: the pictures come down as files.
    var ok = files.length > 0 && files.every(function(f) { return kivvoOfferDownload(f, f.name); });
    setTimeout(function() { answer(ok ? 1 : 3); }, 0);
  },
});

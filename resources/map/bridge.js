// The map pages' side of the program: window.external as the program's external object, whose
// methods return promises (the program answers over Qt WebChannel), and a queue that runs the pages'
// functions one after another, so that a function the program runs and the page's own poll never
// interleave while they wait for the program's answers.
"use strict";

(function () {
  var METHODS = [
    "JS2C_GetData", "JS2C_GetDataList", "JS2C_GetGPSData", "JS2C_GetJpgNum", "JS2C_GetrecMidindx",
    "DebugView", "JS2C_OnClickCrashPoint", "JS2C_GetGridData", "JS2C_OnInitHtml", "JS2C_OnInitConnect",
    "JS2C_GetRelJpgNum", "JS2C_OnInvalidPos", "JS2C_ConnectTest", "JS2C_IsShow", "JS2C_GetMarkName",
    "JS2C_GetRcString", "JS2C_OnTest", "JS2C_IsData"
  ];

  var program = new Promise(function (resolve) {
    if (typeof qt === "undefined" || !qt.webChannelTransport) {
      resolve(null);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      resolve(channel.objects.external || null);
    });
  });

  var external = {};
  METHODS.forEach(function (name) {
    external[name] = function () {
      var args = Array.prototype.slice.call(arguments);
      return program.then(function (object) {
        return new Promise(function (resolve) {
          if (!object || typeof object[name] !== "function") {
            resolve(undefined);
            return;
          }
          object[name].apply(object, args.concat([resolve]));
        });
      });
    };
  });
  try {
    window.external = external;
  } catch (e) {
    // some engines keep window.external read-only
  }
  if (window.external !== external) Object.defineProperty(window, "external", {value: external});

  // Runs job (a function that may return a promise) after every job queued before it; a job that
  // fails ends only itself, as a script error ends only the current function.
  var queue = Promise.resolve();
  window.KRB = {
    serial: function (job) {
      var run = queue.then(function () { return job(); }).catch(function (e) {
        external.DebugView("script error: " + e + "\n");
      });
      queue = run;
      return run;
    },
    field: function (name) {
      var e = document.getElementById(name) || document.getElementsByName(name)[0];
      return e ? e.value : "";
    }
  };
})();

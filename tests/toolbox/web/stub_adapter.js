// A map adapter for the page tests: it draws nothing and records every call the page makes of it
// in window.KRBStubCalls, so that a test can read what the page asked for.
"use strict";

(function () {
  var calls = window.KRBStubCalls = window.KRBStubCalls || [];
  window.KRBStubHandles = window.KRBStubHandles || {};
  var next = calls.length + 1;
  function handle(extra) {
    var h = {id: next++};
    for (var k in extra) h[k] = extra[k];
    window.KRBStubHandles[h.id] = h;
    return h;
  }
  window.KRBMap = {
    createMap: function (id, options) {
      var h = handle({});
      calls.push({fn: "createMap", id: h.id, zoom: options.zoom, lat: options.center.lat, lng: options.center.lng});
      return h;
    },
    addPolyline: function (map, points, style) {
      var h = handle({});
      calls.push({fn: "addPolyline", id: h.id, points: points, color: style.color, opacity: style.opacity});
      return h;
    },
    addMarker: function (map, point, options) {
      var h = handle({onClick: options.onClick});
      calls.push({fn: "addMarker", id: h.id, lat: point.lat, lng: point.lng,
                  icon: options.icon ? options.icon.url : null, shadow: options.icon ? options.icon.shadowUrl : null,
                  title: options.title || null});
      return h;
    },
    remove: function (map, h) { calls.push({fn: "remove", id: h.id}); },
    panTo: function (map, point) { calls.push({fn: "panTo", lat: point.lat, lng: point.lng}); },
    setView: function (map, point, zoom) { calls.push({fn: "setView", lat: point.lat, lng: point.lng, zoom: zoom}); }
  };
  if (typeof window.loadLibs === "function") window.loadLibs();
})();

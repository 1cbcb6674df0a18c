// The map adapter over Leaflet (Debian's libjs-leaflet, served by the program): what the pages ask of
// a map library (a map with its controls, polylines, markers with icons and titles, panning), on
// raster tiles whose address and attribution are the program's settings (map/config.js). Loaded by
// the page once the network is reachable; it loads Leaflet, then calls the page's loadLibs.
"use strict";

(function () {
  function ready() {
    window.KRBMap = window.KRBMap || makeAdapter();
    if (typeof window.loadLibs === "function") window.loadLibs();
  }

  if (window.L) {
    ready();
    return;
  }
  var css = document.createElement("link");
  css.rel = "stylesheet";
  css.href = "leaflet/leaflet.css";
  document.head.appendChild(css);
  var script = document.createElement("script");
  script.src = "leaflet/leaflet.js";
  script.onload = ready;
  document.head.appendChild(script);

  function attributionOf(tiles) {
    // built as elements: the settings' texts never become markup
    var span = document.createElement("span");
    if (tiles.attributionUrl) {
      var link = document.createElement("a");
      link.href = tiles.attributionUrl;
      link.textContent = tiles.attribution;
      span.appendChild(link);
    } else {
      span.textContent = tiles.attribution;
    }
    return span.outerHTML;
  }

  function makeAdapter() {
    var tiles = window.KRB_TILES || {url: "", attribution: "", attributionUrl: ""};
    return {
      createMap: function (id, options) {
        var container = document.getElementById(id);
        if (container._krbMap) container._krbMap.remove();
        container.style.background = options.background || "#ffffff";
        var map = L.map(container, {
          zoomControl: options.zoomControl !== false,
          doubleClickZoom: false,  // a double click docks or floats the map window
          attributionControl: true
        }).setView([options.center.lat, options.center.lng], options.zoom);
        L.tileLayer(tiles.url, {attribution: attributionOf(tiles), maxZoom: 19}).addTo(map);
        if (options.scaleControl) L.control.scale().addTo(map);
        container._krbMap = map;
        return map;
      },
      addPolyline: function (map, points, style) {
        var line = L.polyline(points.map(function (p) { return [p.lat, p.lng]; }), {
          color: style.color, opacity: style.opacity, weight: style.weight, interactive: false
        });
        return line.addTo(map);
      },
      addMarker: function (map, point, options) {
        var settings = {};
        if (options.icon) {
          settings.icon = L.icon({
            iconUrl: options.icon.url, iconSize: options.icon.size, iconAnchor: options.icon.anchor,
            shadowUrl: options.icon.shadowUrl, shadowSize: options.icon.shadowSize,
            shadowAnchor: options.icon.anchor
          });
        } else {
          settings.icon = L.icon({
            iconUrl: "leaflet/images/marker-icon.png", iconRetinaUrl: "leaflet/images/marker-icon-2x.png",
            shadowUrl: "leaflet/images/marker-shadow.png", iconSize: [25, 41], iconAnchor: [12, 41],
            shadowSize: [41, 41]
          });
        }
        if (options.title) settings.title = options.title;
        var marker = L.marker([point.lat, point.lng], settings).addTo(map);
        if (options.onClick) marker.on("click", options.onClick);
        return marker;
      },
      remove: function (map, handle) {
        if (handle && handle.remove) handle.remove();
      },
      panTo: function (map, point) {
        map.panTo([point.lat, point.lng]);
      },
      setView: function (map, point, zoom) {
        map.setView([point.lat, point.lng], zoom);
      }
    };
  }
})();

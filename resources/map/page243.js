// Page 243: the small map of the other map service's page. It loads the map adapter with the page,
// centres on the recording's first fix and moves its marker along the track every 2000 ms. It takes
// the program's calls in page 167's forms (the group track in two halves, marks with their mark code
// first); the map service's coordinate conversion has no counterpart over raster tiles, so the
// offset it added is 0. It has no CreateGridLine, CreateMaker or GetCrashPos.
"use strict";

var POLL_MS = 2000;
var ZOOM = 16;

var map = null;
var marker = null;
var track = [];        // the group track: {lat, lng, frame}
var lastIndex = 0;     // the track point the travelled line was drawn to
var offset = {lat: 0, lng: 0};
var marks = [];

function numberField(name) { return Number(KRB.field(name)); }

// The map service's conversion of a point; over raster tiles a point stays where it is.
function convert(point) { return {lat: point.lat, lng: point.lng}; }

function shifted(point) { return {lat: point.lat + offset.lat, lng: point.lng + offset.lng}; }

function loadLibs() {
  var centre = {lat: numberField("start_lat"), lng: numberField("start_lng")};
  map = KRBMap.createMap("map_canvas", {zoom: ZOOM, center: centre, background: "#ffffff",
                                         zoomControl: true, scaleControl: false, mapTypeControl: true});
  marker = KRBMap.addMarker(map, centre, {});
  setTimeout(poll, POLL_MS);
}

async function show() {
  var lng = numberField("map_x");
  var lat = numberField("map_y");
  await external.DebugView("newlng=" + lng + " newlng=" + lat + "\n");
  if (lng === 0 || lat === 0 || !map) return;
  var position;
  var index = lastIndex;
  if (track.length > 1) {
    var frame = Number(await external.JS2C_GetJpgNum());
    index = track.length - 1;
    for (var k = 0; k < track.length; ++k) {
      if (track[k].frame > frame) {
        index = k;
        break;
      }
    }
    position = track[index];
  } else {
    position = shifted({lat: lat, lng: lng});
  }
  KRBMap.remove(map, marker);
  marker = KRBMap.addMarker(map, position, {});
  KRBMap.panTo(map, position);
  if (track.length > 1 && index > lastIndex) {
    KRBMap.addPolyline(map, track.slice(lastIndex, index + 1), {color: "blue", weight: 4, opacity: 0.5});
    lastIndex = index;
  }
}

function poll() {
  KRB.serial(show).then(function () { setTimeout(poll, POLL_MS); });
}

async function createline() {
  var answer = [];
  var halves = [true, false];
  for (var h = 0; h < halves.length; ++h) {
    var part = await external.JS2C_GetGPSData(halves[h]);
    if (!part) continue;
    // the halves' trailing counts are left out
    for (var i = 0; i + 2 < part.length; i += 3) answer.push(part[i], part[i + 1], part[i + 2]);
  }
  var base = answer.length > 1 ? {lat: Number(answer[0]), lng: Number(answer[1])}
                               : {lat: numberField("start_lat"), lng: numberField("start_lng")};
  var converted = convert(base);
  offset = {lat: converted.lat - base.lat, lng: converted.lng - base.lng};
  track = [];
  lastIndex = 0;
  for (var j = 0; j + 2 < answer.length; j += 3)
    track.push({lat: Number(answer[j]) + offset.lat, lng: Number(answer[j + 1]) + offset.lng, frame: Number(answer[j + 2])});
  if (track.length > 0) KRBMap.addPolyline(map, track, {color: "orange", weight: 4, opacity: 0.5});
  else KRBMap.setView(map, converted, ZOOM);
}

function addCrashPos(icolor, levelx, levely, levelz, ifile, igrid, ipos, lat, lng, valid, speed, direction) {
  for (var k = 0; k < marks.length; ++k)
    if (marks[k].ifile === ifile && marks[k].igrid === igrid && marks[k].ipos === ipos) return;
  var point = shifted(convert({lat: lat, lng: lng}));
  var mark = {ifile: ifile, igrid: igrid, ipos: ipos};
  mark.marker = KRBMap.addMarker(map, point, {
    title: "(" + Number(levelx).toFixed(3) + "," + Number(levely).toFixed(3) + "," + Number(levelz).toFixed(3) + ")G",
    onClick: function () {
      KRBMap.remove(map, marker);
      marker = KRBMap.addMarker(map, point, {});
      external.JS2C_OnClickCrashPoint(ifile, igrid, ipos, valid, lat, lng, speed, direction);
    }
  });
  marks.push(mark);
}

function clearCrashPos() {
  marks.forEach(function (mark) { KRBMap.remove(map, mark.marker); });
  marks = [];
}

function Createline() { return KRB.serial(createline); }
function AddCrashPos(icolor, levelx, levely, levelz, ifile, igrid, ipos, lat, lng, valid, speed, direction) {
  return KRB.serial(function () {
    return addCrashPos(icolor, levelx, levely, levelz, ifile, igrid, ipos, lat, lng, valid, speed, direction);
  });
}
function ClearCrashPos() { return KRB.serial(clearCrashPos); }

window.addEventListener("load", function () {
  var script = document.createElement("script");
  script.src = "map/adapter.js";
  document.head.appendChild(script);
});

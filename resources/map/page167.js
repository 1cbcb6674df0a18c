// Page 167: the map that follows the recording. It polls the fields the program writes every
// 2000 ms, draws the group track, the current recording's track split at the position, the position
// marker and the crash marks, and steps from mark to mark. It draws through the map adapter
// (window.KRBMap, map/adapter.js), which it loads once the program says the network is reachable.
"use strict";

var ICON_G = 300, ICON_M = 302, ICON_E = 305, ICON_H = 301, ICON_AC = 298, ICON_BK = 299;
var ICON_SHADOW = 303, ICON_DLG = 167;
var MARK_ICONS = [ICON_G, ICON_G, ICON_G, ICON_G, ICON_G, ICON_M, ICON_E, ICON_H, ICON_AC, ICON_BK];
var POLL_MS = 2000;
var NO_POSITION = 1000.0;

var lastJpgNum = -1;       // the recording frame where the position marker was placed last
var isinitconnect = false; // the map library has been loaded and the map made
var isinit = false;        // the one-time set-up without a position has run
var libraryRequested = false;
var map = null;
var groupLines = [];
var gridpoints = [];
var gridJpgNumList = [];
var travelledLine = null;
var remainingLine = null;
var positionMarker = null;
var MarkerList = [];
var before = null, after = null;  // the direction filters of GetCrashPos

function CrashPoint(marker, lat, lng, valid, speed, direction, levelx, levely, levelz, ifile, igrid, ipos) {
  this.marker = marker;
  this.lat = lat;
  this.lng = lng;
  this.valid = valid;
  this.speed = speed;
  this.direction = direction;
  this.levelx = levelx;
  this.levely = levely;
  this.levelz = levelz;
  this.ifile = ifile;
  this.igrid = igrid;
  this.ipos = ipos;
}

function numberField(name) { return Number(KRB.field(name)); }

// Triples of latitude, longitude and frame; a trailing count is left out.
function triples(answer, points, frames) {
  if (!answer || answer.length <= 1) return;
  for (var i = 0; i < answer.length - 1; i += 3) {
    points.push({lat: Number(answer[i]), lng: Number(answer[i + 1])});
    if (frames) frames.push(Number(answer[i + 2]));
  }
}

function removeOverlay(handle) {
  if (handle !== null && map) KRBMap.remove(map, handle);
}

// Whether the network is reachable and the map library has loaded; requests the library when it
// has not, and forgets it when the network has gone, so that it is loaded anew when it returns.
async function ConnectTest() {
  if (await external.JS2C_ConnectTest()) {
    if (!isinitconnect && !libraryRequested) {
      libraryRequested = true;
      var script = document.createElement("script");
      script.src = "map/adapter.js";
      document.head.appendChild(script);
    }
    return isinitconnect;
  }
  isinitconnect = false;
  libraryRequested = false;
  return false;
}

// Called by the map adapter once the library is there.
async function loadLibs() {
  window.onerror = function () { return true; };
  map = KRBMap.createMap("map_canvas", {
    zoom: 16, center: {lat: -90, lng: 0}, background: "#ffffff",
    zoomControl: true, scaleControl: true, mapTypeControl: true
  });
  groupLines = [];
  travelledLine = remainingLine = positionMarker = null;
  isinitconnect = true;
  await external.JS2C_OnInitHtml();
}

async function CreateMap() {
  isinit = true;
  numberField("start_lng");
  numberField("start_lat");
  await ConnectTest();
  KRB.field("map_showInfo");
}

async function show() {
  var lng = numberField("map_x");
  var lat = numberField("map_y");
  if (lng < NO_POSITION && lat < NO_POSITION) {
    if (await ConnectTest()) {
      var status = KRB.field("map_status").toLowerCase();
      if (status !== "pause" && status !== "stop" && ((lng !== 0 && lat !== 0) || lastJpgNum === -1))
        await createMaker(status !== "running");
    }
  } else if (!isinit) {
    await CreateMap();
  }
}

function poll() {
  KRB.serial(show).then(function () { setTimeout(poll, POLL_MS); });
}

function initialize() {
  lastJpgNum = -1;
  before = function (mark, frame) { return mark.ipos >= frame; };
  after = function (mark, frame) { return mark.ipos <= frame; };
  poll();
}

async function createline() {
  lastJpgNum = -1;
  groupLines.forEach(removeOverlay);
  groupLines = [];
  if (numberField("flag_draw") !== 1) return;
  var halves = [true, false];
  for (var h = 0; h < halves.length; ++h) {
    var answer = await external.JS2C_GetGPSData(halves[h]);
    if (!answer || answer.length <= 1) continue;
    var points = [];
    triples(answer, points, null);
    groupLines.push(KRBMap.addPolyline(map, points, {color: "#FF0000", opacity: 0.5, weight: 3}));
  }
}

async function createGridLine(iGrid, isstart, isfreepos) {
  if (!(await ConnectTest())) {
    await external.JS2C_OnInvalidPos(false);
    return;
  }
  lastJpgNum = -1;
  gridpoints = [];
  gridJpgNumList = [];
  triples(await external.JS2C_GetGridData(String(iGrid)), gridpoints, gridJpgNumList);
  await createMaker(isfreepos);
}

async function createMaker(isfreepos) {
  if (numberField("flag_draw") !== 1) {
    await external.JS2C_OnInvalidPos(await external.JS2C_IsShow());
    return;
  }
  await external.JS2C_GetrecMidindx();
  var frame = Number(await external.JS2C_GetRelJpgNum());
  if (frame !== -1 && frame === lastJpgNum) return;
  lastJpgNum = frame;
  var i = gridJpgNumList.length - 1;
  for (var k = 0; k < gridJpgNumList.length; ++k) {
    if (gridJpgNumList[k] >= frame) {
      i = k;
      break;
    }
  }
  removeOverlay(travelledLine);
  removeOverlay(remainingLine);
  travelledLine = KRBMap.addPolyline(map, gridpoints.slice(0, i + 1), {color: "#0000FF", opacity: 1.0, weight: 3});
  remainingLine = KRBMap.addPolyline(map, gridpoints.slice(Math.max(i, 0)), {color: "#FF0000", opacity: 1.0, weight: 3});
  var point = i >= 0 ? gridpoints[i] : null;
  // a first point at 0, 0 is no position
  if (!point || (i <= 0 && point.lat === 0 && point.lng === 0)) {
    await external.JS2C_OnInvalidPos(false);
    return;
  }
  await external.JS2C_OnInvalidPos(await external.JS2C_IsShow());
  if (!isfreepos) KRBMap.panTo(map, point);
  removeOverlay(positionMarker);
  positionMarker = KRBMap.addMarker(map, point, {});
}

function iconAddress(id) {
  var base = location.href.replace("167", "").replace("#", "");
  return base + "PNG/" + id;
}

async function addCrashPos(icolor, levelx, levely, levelz, ifile, igrid, ipos, lat, lng, valid, speed, direction) {
  var title = (await external.JS2C_GetMarkName(icolor)) + "(" + Number(levelx).toFixed(3) + "," +
      Number(levely).toFixed(3) + "," + Number(levelz).toFixed(3) + ")G\n" +
      (await external.JS2C_GetRcString(253)) + " (" + Number(lat).toFixed(5) + "," + Number(lng).toFixed(5) + ")";
  var mark = new CrashPoint(null, lat, lng, valid, speed, direction, levelx, levely, levelz, ifile, igrid, ipos);
  mark.marker = KRBMap.addMarker(map, {lat: lat, lng: lng}, {
    icon: {
      url: iconAddress(MARK_ICONS[icolor] || ICON_G), size: [32, 32],
      shadowUrl: iconAddress(ICON_SHADOW), shadowSize: [49, 32], origin: [0, 0], anchor: [16, 32]
    },
    title: title,
    onClick: function () { KRB.serial(function () { return setCrashPos(mark, null, null); }); }
  });
  MarkerList.push(mark);
}

// Chooses a mark, unless filter passes it over (the answer is then true).
async function setCrashPos(mark, frame, filter) {
  if (filter && filter(mark, frame)) return true;
  await external.JS2C_OnClickCrashPoint(mark.ifile, mark.igrid, mark.ipos, mark.valid, mark.lat, mark.lng,
                                        mark.speed, mark.direction);
  // a mark sent without a position carries -1, -1
  var placed = !(Number(mark.lat) === -1 && Number(mark.lng) === -1);
  if (placed && (await ConnectTest())) await createMaker(false);
  return false;
}

function clearCrashPos() {
  MarkerList.forEach(function (mark) { removeOverlay(mark.marker); });
  MarkerList = [];
}

async function getCrashPos(ipos, direction) {
  var n = MarkerList.length;
  for (var k = 0; k < n; ++k) {
    var mark = MarkerList[direction === 1 ? k : n - 1 - k];
    if (!(await setCrashPos(mark, ipos, direction === 1 ? before : after))) return;
  }
  if (n > 0) await setCrashPos(MarkerList[direction === 1 ? 0 : n - 1], ipos, null);
}

// The functions the program runs, each queued behind what runs already.
function Createline() { return KRB.serial(createline); }
function CreateGridLine(iGrid, isstart, isfreepos) {
  return KRB.serial(function () { return createGridLine(iGrid, isstart, isfreepos); });
}
function CreateMaker(isfreepos) { return KRB.serial(function () { return createMaker(isfreepos); }); }
function AddCrashPos(icolor, levelx, levely, levelz, ifile, igrid, ipos, lat, lng, valid, speed, direction) {
  return KRB.serial(function () {
    return addCrashPos(icolor, levelx, levely, levelz, ifile, igrid, ipos, lat, lng, valid, speed, direction);
  });
}
function ClearCrashPos() { return KRB.serial(clearCrashPos); }
function GetCrashPos(ipos, direction) { return KRB.serial(function () { return getCrashPos(ipos, direction); }); }

window.addEventListener("load", initialize);

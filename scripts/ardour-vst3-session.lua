-- A headless Ardour session with Grittbox's VST 3 on a track: inserted, a
-- parameter set, audio processed, saved, closed and loaded again. Run by
-- scripts/ardour-vst3-check.sh as: ardour7-lua ardour-vst3-session.lua DIR
local dir = assert(arg[1], "usage: ardour7-lua ardour-vst3-session.lua SESSION_DIR")
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(dir, "grittbox", 48000), "no session")
local tracks = Session:new_audio_track(2, 2, nil, 1, "Gritty",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
local track = tracks:front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Grittbox", ARDOUR.PluginType.VST3, "")
assert(not plugin:isnil(), "Grittbox not found")
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "insert failed")
print("inserted " .. plugin:name())
-- Clip to 80 %: the value reaches the processor only through process().
assert(ARDOUR.LuaAPI.set_processor_param(plugin, 0, 80), "parameter refused")
ARDOUR.LuaAPI.usleep(1000000)
Session:save_state("", false, false, false, false, false)
close_session()

assert(load_session(dir, "grittbox"), "no reload")
local reloaded = Session:route_by_name("Gritty"):nth_plugin(0)
assert(not reloaded:isnil(), "Grittbox lost on reload")
local clip = ARDOUR.LuaAPI.get_processor_param(reloaded, 0, true)
print(string.format("reloaded %s clip %.1f", reloaded:name(), clip))
ARDOUR.LuaAPI.usleep(300000)
-- Ardour 7.3 hangs closing a reloaded session whose engine still runs
-- (with any plug-in on a track): stop the engine first.
AudioEngine:stop(false)
close_session()
print("session done")

-- A headless Ardour session with Grittbox's VST 3 on a track: inserted, a
-- parameter set, audio processed, saved, closed and loaded again. Run by
-- scripts/ardour-vst3-check.sh as: ardour7-lua ardour-vst3-session.lua DIR
local dir = assert(arg[1], "usage: ardour7-lua ardour-vst3-session.lua SESSION_DIR")
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session(dir, "grittbox", 48000), "no session")
-- The script's references to a session's objects (Lua values holding shared
-- pointers) must be gone before that session closes: collected later, a
-- track's destructor would run after the engine's port manager and crash.
local function build()
  local tracks = Session:new_audio_track(2, 2, nil, 1, "Gritty",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Grittbox", ARDOUR.PluginType.VST3, "")
  assert(not plugin:isnil(), "Grittbox not found")
  assert(tracks:front():add_processor_by_index(plugin, 0, nil, true) == 0, "insert failed")
  print("inserted " .. plugin:name())
  -- Clip to 80 %: the value reaches the processor only through process().
  assert(ARDOUR.LuaAPI.set_processor_param(plugin, 0, 80), "parameter refused")
end
build()
collectgarbage()
ARDOUR.LuaAPI.usleep(1000000)
Session:save_state("", false, false, false, false, false)
close_session()

assert(load_session(dir, "grittbox"), "no reload")
local function check()
  local reloaded = Session:route_by_name("Gritty"):nth_plugin(0)
  assert(not reloaded:isnil(), "Grittbox lost on reload")
  local clip = ARDOUR.LuaAPI.get_processor_param(reloaded, 0, true)
  print(string.format("reloaded %s clip %.1f", reloaded:name(), clip))
end
check()
collectgarbage()
ARDOUR.LuaAPI.usleep(300000)
close_session()
print("session done")

-- Keeps CorvelV2's state in an Ardour 7 session without a display, for the integration test.
-- Arguments: the session folder, then "save" or "reload", then (for "save") steps "NAME=VALUE"
-- that set a parameter (plain value) as automation does.
--   save    creates the session with one track holding the plug-in, sets the values, saves, closes
--   reload  loads the saved session, lets the plug-in settle, saves it again and closes it
-- Prints tab-separated result lines on standard output, each flushed at once: VALUE (every
-- parameter Ardour lists, as Ardour reads it back), LATENCY (what Ardour reports) and SAVED.
local session_dir, mode = arg[1], arg[2]

local function emit (...)
  print (table.concat ({...}, "\t"))
  io.stdout:flush ()
end

local proc
if mode == "save" then
  assert (create_session (session_dir, "corvel", 48000), "no session")
  local track = Session:new_audio_track (2, 2, nil, 1, "Tilt", ARDOUR.PresentationInfo.max_order,
                                         ARDOUR.TrackMode.Normal, true):front ()
  proc = ARDOUR.LuaAPI.new_plugin (Session, "CorvelV2", ARDOUR.PluginType.VST3, "")
  assert (not proc:isnil (), "CorvelV2 not found")
  assert (track:add_processor_by_index (proc, 0, nil, true) == 0, "CorvelV2 not inserted")
elseif mode == "reload" then
  assert (load_session (session_dir, "corvel"), "the session does not load")
  local route = Session:route_by_name ("Tilt")
  assert (not route:isnil (), "no track")
  proc = route:nth_plugin (0)
  assert (not proc:isnil (), "the track holds no plug-in")
else
  error ("unknown mode " .. tostring (mode))
end

local plug = proc:to_insert ():plugin (0)
local index_of = {}
for i = 0, plug:parameter_count () - 1 do
  index_of[plug:parameter_label (i)] = i
end
for i = 3, #arg do
  local name, value = arg[i]:match ("^(.-)=(.*)$")
  assert (name and index_of[name], "no parameter in step " .. arg[i])
  assert (ARDOUR.LuaAPI.set_processor_param (proc, index_of[name], tonumber (value)), "cannot set " .. arg[i])
end

-- Changes reach the plug-in in Ardour's next process cycles; a changed latency reaches Ardour with
-- its next main-thread call into the plug-in, which saving makes (Ardour syncs the controller).
ARDOUR.LuaAPI.usleep (300000)
Session:save_state ("", false, false, false)
ARDOUR.LuaAPI.usleep (100000)
for i = 0, plug:parameter_count () - 1 do
  emit ("VALUE", plug:parameter_label (i), string.format ("%.6f", ARDOUR.LuaAPI.get_processor_param (proc, i, true)))
end
emit ("LATENCY", proc:to_insert ():signal_latency ())
Session:save_state ("", false, false, false)
emit ("SAVED", mode)
close_session ()

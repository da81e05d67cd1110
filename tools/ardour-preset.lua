-- Run by tools/ardour-preset.sh in Ardour's headless interpreter (ardour7-lua): one track with the
-- plug-in, a user preset saved with the input drive at one value, the drive moved, the preset
-- loaded back from the plug-in's preset list, as Ardour's plug-in menu does. Prints what it reads
-- (Ardour shows this plug-in's parameters from 0 to 1).
local id, dossier = arg[1], arg[2]
ARDOUR.config():set_hide_dummy_backend (false)
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
assert (create_session (dossier, "preset", 48000), "session created")

local pistes = Session:new_audio_track (2, 2, nil, 1, "piste", -1, ARDOUR.TrackMode.Normal, true)
local piste = pistes:front()
-- Listing the plug-ins is what makes this interpreter read the scanner's cache.
local liste = false
for p in ARDOUR.LuaAPI.list_plugins():iter() do
	liste = liste or p.unique_id == id
end
assert (liste, "plug-in listed")
local proc = ARDOUR.LuaAPI.new_plugin (Session, id, ARDOUR.PluginType.VST3, "")
assert (not proc:isnil(), "plug-in found")
piste:add_processor_by_index (proc, 0, nil, true)
local plug = proc:to_insert():plugin (0)

-- The control index of the input drive ("Input"), as the Lua parameter calls count them.
local drive, n = -1, 0
for j = 0, plug:parameter_count() - 1 do
	if plug:parameter_is_control (j) and plug:parameter_is_input (j) then
		if plug:parameter_label (j) == "Input" then drive = n end
		n = n + 1
	end
end
assert (drive >= 0, "input drive found")

ARDOUR.LuaAPI.set_processor_param (proc, drive, 0.75)
print ("drive set to", (ARDOUR.LuaAPI.get_processor_param (proc, drive)))
local enregistre = plug:save_preset ("essai")
print ("preset saved", enregistre ~= nil)
ARDOUR.LuaAPI.set_processor_param (proc, drive, 0.25)
-- As a user does it: the move reaches the plug-in (Ardour hands it over in a process cycle)
-- before the preset is picked.
ARDOUR.LuaAPI.usleep (500000)
print ("drive moved to", (ARDOUR.LuaAPI.get_processor_param (proc, drive)))

local preset = plug:preset_by_label ("essai")
assert (preset and preset.valid, "preset listed")
print ("loading", preset.uri, "user", preset.user)
io.stdout:flush()
local charge = plug:load_preset (preset)
print ("preset loaded", charge)
print ("drive at once", (ARDOUR.LuaAPI.get_processor_param (proc, drive)))
-- The plug-in tells Ardour of the loaded values from its message thread, after the load.
ARDOUR.LuaAPI.usleep (500000)
print ("drive 0.5 s later", (ARDOUR.LuaAPI.get_processor_param (proc, drive)))
io.stdout:flush()
Session:save_state ("", false, false, false, false, false)
close_session()
print ("done")

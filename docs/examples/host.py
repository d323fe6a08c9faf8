# The C host of the README in Python, through the generated binding
# (build/python/vornix.py, or the installed module).
import vornix

GL_RGB = 0x1907
picture = 0


def init():
    global picture
    picture = vornix.CreateTexture(2, 1, GL_RGB, bytes([255, 160, 0, 0, 96, 255]))  # orange, blue
    vornix.AddTimer(vornix.QuitEngine, 2000)  # ends the run after two seconds of game time


def draw():
    vornix.Begin2D()
    vornix.DrawTexture2D_Simple(picture, 0, 0, vornix.GetScreenResX(), vornix.GetScreenResY(), False, False)
    vornix.DrawRectangle2D(280, 200, 80, 80, 0xFFFFFF, 255, True)
    vornix.End2D()


def before_shutdown():
    vornix.PrintScreen("")


vornix.SetEngineInitParametrs(640, 480, 32, 60, False, False, False, True)
vornix.ApplicationName("Vornix host")
vornix.PleaseNoLogo()
vornix.TextureFiltering(False)
vornix.RegProcedure(vornix.VX_CALLBACK_INIT, init)
vornix.RegProcedure(vornix.VX_CALLBACK_DRAW, draw)
vornix.RegProcedure(vornix.VX_CALLBACK_QUIT, before_shutdown)
vornix.StartEngine()  # returns when the window closes or QuitEngine is called

@echo off
rem Runs every test of the kit and writes results.txt beside this file.
rem Exit status 0 only when no test failed.
setlocal
"%~dp0bin\kit_runner.exe"
exit /b %errorlevel%

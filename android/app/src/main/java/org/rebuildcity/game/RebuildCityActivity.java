package org.rebuildcity.game;

import android.content.pm.PackageInfo;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.system.ErrnoException;
import android.system.Os;
import android.util.Log;

import org.libsdl.app.SDLActivity;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

/**
 * The game's activity. SDL2's own activity (from SDL2's sources on the building machine) runs
 * the native game, libmain.so, on its thread and turns the lifecycle, touches, keys and the
 * back key into SDL events; the game handles them like on the desktop.
 *
 * Before that starts, this activity gives the game the folders it expects: the game's data
 * (assets/ and scenes/, packed under game/ in the APK) unpacked into the app's own storage once
 * per installed version, and the store, settings and state folders below it.
 */
public class RebuildCityActivity extends SDLActivity {
    private static final String TAG = "RebuildCity";

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        File files = getFilesDir();
        File gameRoot = new File(files, "game");
        try {
            unpackGameData(gameRoot);
            Os.setenv("RC_GAME_ROOT", gameRoot.getAbsolutePath(), true);
            Os.setenv("XDG_DATA_HOME", new File(files, "data").getAbsolutePath(), true);
            Os.setenv("XDG_CONFIG_HOME", new File(files, "config").getAbsolutePath(), true);
            Os.setenv("XDG_STATE_HOME", new File(files, "state").getAbsolutePath(), true);
        } catch (IOException | ErrnoException e) {
            // The game then reports the missing data itself and ends.
            Log.e(TAG, "cannot prepare the game's folders", e);
        }
        super.onCreate(savedInstanceState);
    }

    @Override
    protected String[] getLibraries() {
        // SDL2 first: its JNI entry points must be there before the game's library starts.
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected String[] getArguments() {
        return new String[] {"--set", "app.platform=android"};
    }

    /** Copies game/ out of the APK unless this version did so already. */
    private void unpackGameData(File gameRoot) throws IOException {
        String version;
        try {
            PackageInfo info = getPackageManager().getPackageInfo(getPackageName(), 0);
            version = info.versionName + " " + info.lastUpdateTime;
        } catch (Exception e) {
            version = "unknown";
        }
        File stamp = new File(gameRoot, ".unpacked");
        if (version.equals(readText(stamp))) return;
        deleteTree(gameRoot);
        copyAssets(getAssets(), "game", gameRoot);
        try (OutputStream out = new FileOutputStream(stamp)) {
            out.write(version.getBytes(StandardCharsets.UTF_8));
        }
    }

    private static void copyAssets(AssetManager assets, String path, File target) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            File parent = target.getParentFile();
            if (parent != null && !parent.isDirectory() && !parent.mkdirs()) throw new IOException("cannot make " + parent);
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
            }
            return;
        }
        if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot make " + target);
        for (String child : children) copyAssets(assets, path + "/" + child, new File(target, child));
    }

    private static String readText(File file) {
        try (InputStream in = new FileInputStream(file)) {
            byte[] bytes = new byte[256];
            int n = in.read(bytes);
            return n > 0 ? new String(bytes, 0, n, StandardCharsets.UTF_8) : "";
        } catch (IOException e) {
            return null;
        }
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) deleteTree(child);
        }
        if (file.exists() && !file.delete()) Log.w(TAG, "cannot delete " + file);
    }
}
